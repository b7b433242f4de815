# Number formatting and conversion: the byte-buffer cores (whose tests keep no
# process-wide state, so they may share a process) and their StringValue front ends.
mw_add_test(strings_tests ${CMAKE_CURRENT_LIST_DIR}/number_format_test.cpp LIBS mw_strings SHARES_PROCESS)
mw_add_test(strings_tests ${CMAKE_CURRENT_LIST_DIR}/number_text_test.cpp LIBS mw_strings SHARES_PROCESS)
mw_add_test(strings_tests ${CMAKE_CURRENT_LIST_DIR}/number_format_strings_test.cpp LIBS mw_strings)
