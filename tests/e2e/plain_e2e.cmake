# marrowick --plain on pipes and files (no X display, no terminal): the win's
# transcript, endings, the mode's commands, the end of the input at every wait, input
# no player types, the message box on lines. Label text; each run bounded.
set(MW_PLAIN_E2E_ENV
  "MARROWICK=$<TARGET_FILE:marrowick>"
  "FRAME_PROBE=$<TARGET_FILE:frame_probe>")

foreach(t plain_play plain_input plain_box)
  add_test(NAME text_${t} COMMAND timeout 240 bash ${CMAKE_CURRENT_LIST_DIR}/${t}_test.sh)
  set_tests_properties(text_${t} PROPERTIES LABELS text TIMEOUT 270
                       ENVIRONMENT "${MW_PLAIN_E2E_ENV}")
endforeach()

# The same walkthrough through the line mode and through the window under Xvfb: the
# same story. Some 20 s on an idle machine; the bound leaves room for its own waits (up to
# 20 s for each of a dozen screens to settle) to say what failed on a loaded one.
if(TARGET send_close)
  add_test(NAME e2e_plain_window COMMAND timeout 300 bash ${CMAKE_CURRENT_LIST_DIR}/plain_window_test.sh)
  set_tests_properties(e2e_plain_window PROPERTIES LABELS e2e TIMEOUT 330
    ENVIRONMENT "MARROWICK=$<TARGET_FILE:marrowick>;SEND_CLOSE=$<TARGET_FILE:send_close>;SCREEN_TEXT=$<TARGET_FILE:screen_text>")
endif()
