# The script thread as start-up makes it.
mw_add_test(program_tests ${CMAKE_CURRENT_LIST_DIR}/script_thread_test.cpp
            LIBS mw_headless_runtime)
