# send_keys: a batch of key events sent to a window at once, for the real-window tests.
add_executable(send_keys ${CMAKE_CURRENT_LIST_DIR}/send_keys.c)
target_link_libraries(send_keys PRIVATE X11::X11)
