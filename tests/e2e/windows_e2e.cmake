# The Windows executable under Wine on Xvfb (Linux build). It plays the packaged exe of
# `make windows` and a test build of the game from the Windows build tree, and closes the
# exe a few times over (tools/wine/wine_exit_runs.sh does it as often as asked); without
# them the tests report themselves skipped.

if(TARGET send_close)
  add_test(NAME e2e_windows_play
           COMMAND timeout 420 bash ${CMAKE_CURRENT_LIST_DIR}/windows_play_e2e_test.sh)
  set_tests_properties(e2e_windows_play PROPERTIES LABELS "e2e;wine" TIMEOUT 450
    SKIP_RETURN_CODE 77
    ENVIRONMENT "WINDOWS_EXE=${MW_WINDOWS_DIST}/marrowick.exe;WINDOWS_ERROR_EXE=${MW_WINDOWS_BUILD}/tests/game/marrowick_injected_error.exe;WINE_RUN=${CMAKE_SOURCE_DIR}/tools/wine/wine_run.sh;MW_WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;SEND_CLOSE=$<TARGET_FILE:send_close>;SCREEN_TEXT=$<TARGET_FILE:screen_text>")
  # A Wine prefix of its own: the play test stops its Wine processes with wineserver.
  add_test(NAME e2e_windows_exit_runs
           COMMAND timeout 420 bash ${CMAKE_SOURCE_DIR}/tools/wine/wine_exit_runs.sh
                   ${MW_WINDOWS_DIST}/marrowick.exe $<TARGET_FILE:send_close> 10 30)
  set_tests_properties(e2e_windows_exit_runs PROPERTIES LABELS "e2e;wine" TIMEOUT 450
    SKIP_RETURN_CODE 77 ENVIRONMENT "MW_WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix-exit-runs")
  mw_long_test(90 e2e_windows_play)
  mw_long_test(50 e2e_windows_exit_runs)
endif()

# The packaged console program under Wine with walkthroughs piped in (no display needed).
add_test(NAME e2e_windows_plain
         COMMAND timeout 500 bash ${CMAKE_CURRENT_LIST_DIR}/plain_wine_test.sh
                 ${MW_WINDOWS_DIST}/marrowick-text.exe ${CMAKE_SOURCE_DIR}/tools/wine/wine_run.sh)
set_tests_properties(e2e_windows_plain PROPERTIES LABELS "e2e;wine" TIMEOUT 540
  SKIP_RETURN_CODE 77 ENVIRONMENT "MW_WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix-plain")
