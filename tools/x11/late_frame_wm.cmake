# late_frame_wm: a window manager that shows a window's frame a moment after mapping the
# window into it, for the real-window tests of the error dialog.
add_executable(late_frame_wm ${CMAKE_CURRENT_LIST_DIR}/late_frame_wm.c)
target_link_libraries(late_frame_wm PRIVATE X11::X11)
