# force_multisample: preloaded into a program, makes its OpenGL windows multisampled (as
# a driver set to force antialiasing does) and refuses blits into them as OpenGL's rule
# says; for the real-window tests.
add_library(force_multisample MODULE ${CMAKE_CURRENT_LIST_DIR}/force_multisample.c)
target_link_libraries(force_multisample PRIVATE OpenGL::GL ${CMAKE_DL_LIBS})
