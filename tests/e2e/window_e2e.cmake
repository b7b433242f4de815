# The game window where the desktop does not behave as the window expects: a window
# manager that keeps its own size, a display that goes away, a window hidden and shown;
# and the program's first contact with a display (help, version, window class).
# Each runs the real game under Xvfb, bounded by `timeout`.
if(TARGET send_close AND TARGET stubborn_wm)
  set(MW_WINDOW_E2E_ENV
    "MARROWICK=$<TARGET_FILE:marrowick>"
    "SEND_CLOSE=$<TARGET_FILE:send_close>"
    "STUBBORN_WM=$<TARGET_FILE:stubborn_wm>"
    "SCREEN_TEXT=$<TARGET_FILE:screen_text>"
    "FRAME_PROBE=$<TARGET_FILE:frame_probe>")
  foreach(t window_size_kept display_lost window_hidden first_contact)
    add_test(NAME e2e_${t} COMMAND timeout 120 bash ${CMAKE_CURRENT_LIST_DIR}/${t}_test.sh)
    set_tests_properties(e2e_${t} PROPERTIES LABELS e2e TIMEOUT 150
                         ENVIRONMENT "${MW_WINDOW_E2E_ENV}")
  endforeach()
  mw_long_test(20 e2e_display_lost e2e_window_size_kept)
endif()

# Modifiers let go of where the window cannot see it (a grab, another window's focus).
if(TARGET send_close AND TARGET take_keys)
  add_test(NAME e2e_window_modifiers
           COMMAND timeout 120 bash ${CMAKE_CURRENT_LIST_DIR}/window_modifiers_test.sh)
  set_tests_properties(e2e_window_modifiers PROPERTIES LABELS e2e TIMEOUT 150 ENVIRONMENT
    "MARROWICK=$<TARGET_FILE:marrowick>;SEND_CLOSE=$<TARGET_FILE:send_close>;SCREEN_TEXT=$<TARGET_FILE:screen_text>;TAKE_KEYS=$<TARGET_FILE:take_keys>")
endif()

# Big screens: --scale and --fullscreen.
if(TARGET send_close)
  add_test(NAME e2e_window_scale COMMAND timeout 120 bash ${CMAKE_CURRENT_LIST_DIR}/window_scale_test.sh)
  set_tests_properties(e2e_window_scale PROPERTIES LABELS e2e TIMEOUT 150 ENVIRONMENT
    "MARROWICK=$<TARGET_FILE:marrowick>;SEND_CLOSE=$<TARGET_FILE:send_close>;SCREEN_TEXT=$<TARGET_FILE:screen_text>")
endif()
