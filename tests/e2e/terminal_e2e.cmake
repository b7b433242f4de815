# marrowick --terminal in tmux panes (no X display): play, resize, signals, every kind of
# key through the keyboard probe, the message box. Label text; each run bounded.
set(MW_TERMINAL_E2E_ENV
  "MARROWICK=$<TARGET_FILE:marrowick>"
  "KEYBOARD_PROBE=$<TARGET_FILE:keyboard_probe>"
  "FRAME_PROBE=$<TARGET_FILE:frame_probe>"
  "MW_SANITIZED=$<BOOL:${MW_SANITIZE}>")

foreach(t terminal_play terminal_resize terminal_signals terminal_message_box
          terminal_keys)
  add_test(NAME text_${t} COMMAND timeout 120 bash ${CMAKE_CURRENT_LIST_DIR}/${t}_test.sh)
  set_tests_properties(text_${t} PROPERTIES LABELS text TIMEOUT 150
                       ENVIRONMENT "${MW_TERMINAL_E2E_ENV}")
endforeach()
# A terminal that stops reading (a pty nobody reads) and the close signal.
add_test(NAME text_terminal_stalled
         COMMAND timeout 120 python3 ${CMAKE_CURRENT_LIST_DIR}/terminal_stalled_test.py)
set_tests_properties(text_terminal_stalled PROPERTIES LABELS text TIMEOUT 150
                     ENVIRONMENT "${MW_TERMINAL_E2E_ENV}")
mw_long_test(20 text_terminal_keys text_terminal_message_box)
mw_long_test(10 text_terminal_signals text_terminal_play)
