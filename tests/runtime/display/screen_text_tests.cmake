mw_add_test(display_tests ${CMAKE_CURRENT_LIST_DIR}/screen_text_test.cpp LIBS mw_display mw_screen mw_strings)
