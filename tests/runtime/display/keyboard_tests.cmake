mw_add_test(display_tests ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp LIBS mw_display)
mw_add_test(display_tests ${CMAKE_CURRENT_LIST_DIR}/keyboard_storm_test.cpp LIBS mw_display)
mw_add_test(display_tests ${CMAKE_CURRENT_LIST_DIR}/keyboard_trace_test.cpp LIBS mw_display)
mw_add_test(display_tests ${CMAKE_CURRENT_LIST_DIR}/key_wait_test.cpp LIBS mw_frontend)
