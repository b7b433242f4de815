# Whole games played headless: fake clock, scripted keys, screens read back as text.
mw_add_test(game_play_tests ${CMAKE_CURRENT_LIST_DIR}/play_test.cpp LIBS mw_game mw_headless_runtime
            LABEL play)
# The script's pieces without its threads.
mw_add_test(game_tests ${CMAKE_CURRENT_LIST_DIR}/game_pieces_test.cpp LIBS mw_game mw_program)

# The game with an error raised before its first statement, for the Windows play test
# under Wine (the error dialog answered Yes and No). A GUI program like the real one.
if(WIN32)
  add_executable(marrowick_injected_error ${CMAKE_CURRENT_LIST_DIR}/injected_error_main.cpp)
  target_link_libraries(marrowick_injected_error PRIVATE mw_game mw_program)
  set_target_properties(marrowick_injected_error PROPERTIES WIN32_EXECUTABLE ON)
endif()

# The console program under Wine with walkthroughs piped in (the Windows build's tests).
if(WIN32)
  add_test(NAME text_plain_windows
           COMMAND timeout 500 bash ${CMAKE_SOURCE_DIR}/tests/e2e/plain_wine_test.sh
                   $<TARGET_FILE:marrowick-text> ${CMAKE_SOURCE_DIR}/tools/wine/wine_run.sh)
  set_tests_properties(text_plain_windows PROPERTIES LABELS "text;wine" TIMEOUT 540)
endif()
