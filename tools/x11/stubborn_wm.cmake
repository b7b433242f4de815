# stubborn_wm: a window manager that keeps windows at a size of its own, for the
# real-window tests.
add_executable(stubborn_wm ${CMAKE_CURRENT_LIST_DIR}/stubborn_wm.c)
target_link_libraries(stubborn_wm PRIVATE X11::X11)
