# take_keys: a keyboard grab or another window's focus around a command, for the
# real-window tests of keys let go of where the game cannot see them.
add_executable(take_keys ${CMAKE_CURRENT_LIST_DIR}/take_keys.c)
target_link_libraries(take_keys PRIVATE X11::X11)
