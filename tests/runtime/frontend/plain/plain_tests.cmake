# The line mode's parts that need no game: what it prints of a screen, when the screen
# has settled, lines into keys, and its own commands.
foreach(t transcript settle line_input commands)
  mw_add_test(frontend_tests ${CMAKE_CURRENT_LIST_DIR}/${t}_test.cpp
              LIBS mw_frontend_plain SHARES_PROCESS)
endforeach()
