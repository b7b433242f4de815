# The host layer: message box, key state, clocks, threads, floating point, paths, exit.
# The platform-free part runs on both platforms; each backend has tests of its own.
mw_add_test(host_tests ${CMAKE_CURRENT_LIST_DIR}/host_test.cpp LIBS mw_host)
mw_add_test(host_tests ${CMAKE_CURRENT_LIST_DIR}/trace_test.cpp LIBS mw_host)
if(WIN32)
  mw_add_test(host_tests ${CMAKE_CURRENT_LIST_DIR}/win32/host_win32_test.cpp LIBS mw_host)
else()
  mw_add_test(host_tests ${CMAKE_CURRENT_LIST_DIR}/posix/host_posix_test.cpp LIBS mw_host)
endif()
