mw_add_test(strings_tests ${CMAKE_CURRENT_LIST_DIR}/string_storage_test.cpp LIBS mw_strings)
mw_add_test(strings_tests ${CMAKE_CURRENT_LIST_DIR}/string_ops_test.cpp LIBS mw_strings)
mw_add_test(strings_tests ${CMAKE_CURRENT_LIST_DIR}/pack_number_test.cpp LIBS mw_strings)
mw_add_test(strings_tests ${CMAKE_CURRENT_LIST_DIR}/string_model_test.cpp LIBS mw_strings
            COST 20)
