mw_add_test(screen_tests ${CMAKE_CURRENT_LIST_DIR}/screen_state_test.cpp LIBS mw_screen)
mw_add_test(screen_tests ${CMAKE_CURRENT_LIST_DIR}/fonts_palette_test.cpp LIBS mw_screen)
mw_add_test(screen_tests ${CMAKE_CURRENT_LIST_DIR}/offscreen_images_test.cpp LIBS mw_screen)
