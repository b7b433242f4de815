# Whole games played headless: fake clock, scripted keys, screens read back as text.
mw_add_test(game_play_test ${CMAKE_CURRENT_LIST_DIR}/play_test.cpp LIBS mw_game mw_headless_runtime
            LABEL play)
# The script's pieces without its threads.
mw_add_test(game_pieces_test ${CMAKE_CURRENT_LIST_DIR}/game_pieces_test.cpp LIBS mw_game mw_program)

# The game with an error raised before its first statement, for the Windows play test
# under Wine (the error dialog answered Yes and No). A GUI program like the real one.
if(WIN32)
  add_executable(marrowick_injected_error ${CMAKE_CURRENT_LIST_DIR}/injected_error_main.cpp)
  target_link_libraries(marrowick_injected_error PRIVATE mw_game mw_program)
  set_target_properties(marrowick_injected_error PROPERTIES WIN32_EXECUTABLE ON)
endif()
