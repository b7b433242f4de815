mw_add_test(random_test ${CMAKE_CURRENT_LIST_DIR}/random_test.cpp LIBS mw_strings)
