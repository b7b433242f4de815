# The typed seed is read through the keyboard and echoed through text output.
mw_add_test(display_tests ${CMAKE_CURRENT_LIST_DIR}/randomize_test.cpp LIBS mw_display mw_screen mw_strings)
