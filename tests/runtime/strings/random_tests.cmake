mw_add_test(strings_tests ${CMAKE_CURRENT_LIST_DIR}/random_test.cpp LIBS mw_strings)
