# host_probe: the window front end's X11 services for the host (the message box, the key
# state) on their own, for the real-window tests.
add_executable(host_probe ${CMAKE_CURRENT_LIST_DIR}/host_probe.cpp)
target_link_libraries(host_probe PRIVATE mw_frontend_window)
