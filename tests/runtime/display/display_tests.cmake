mw_add_test(display_tests ${CMAKE_CURRENT_LIST_DIR}/compose_test.cpp LIBS mw_display)
mw_add_test(display_tests ${CMAKE_CURRENT_LIST_DIR}/refresh_test.cpp LIBS mw_display)
mw_add_test(display_tests ${CMAKE_CURRENT_LIST_DIR}/indexed_pixels_test.cpp LIBS mw_display)
