# The terminal front end's parts that need no terminal: the key parser, the cell writer,
# the colours, the box and notice, and the box's hand-over between threads.
foreach(t key_parser cell_writer colors overlays message_box)
  mw_add_test(frontend_tests ${CMAKE_CURRENT_LIST_DIR}/${t}_test.cpp
              LIBS mw_frontend_terminal SHARES_PROCESS)
endforeach()
