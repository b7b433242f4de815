# The program started from a shell without a display, and asked for help or its version:
# a shell test of the built game, run in the sanitizer build too (label cli).
if(NOT WIN32)
  add_test(NAME cli_without_display
           COMMAND timeout 240 bash ${CMAKE_CURRENT_LIST_DIR}/without_display_test.sh
                   $<TARGET_FILE:marrowick> ${PROJECT_VERSION})
  set_tests_properties(cli_without_display PROPERTIES LABELS cli TIMEOUT 300 COST 30)
endif()
