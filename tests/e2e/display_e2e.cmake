# The window shows the composed frames pixel for pixel (Xvfb).
add_executable(display_probe ${CMAKE_CURRENT_LIST_DIR}/display_probe.cpp)
target_link_libraries(display_probe PRIVATE mw_program)
if(TARGET send_close)
add_test(NAME e2e_display_frames COMMAND timeout 90 bash ${CMAKE_CURRENT_LIST_DIR}/display_frames_test.sh)
set_tests_properties(e2e_display_frames PROPERTIES LABELS e2e TIMEOUT 120
                     ENVIRONMENT "DISPLAY_PROBE=$<TARGET_FILE:display_probe>;SEND_CLOSE=$<TARGET_FILE:send_close>")
endif()

# The same pictures through the path for an OpenGL 1.1 without non-power-of-two textures
# (a Windows machine without a graphics driver), which Mesa is told to pretend to be.
if(TARGET send_close)
add_test(NAME e2e_display_frames_gl11 COMMAND timeout 90 bash ${CMAKE_CURRENT_LIST_DIR}/display_frames_test.sh)
set_tests_properties(e2e_display_frames_gl11 PROPERTIES LABELS e2e TIMEOUT 120
                     ENVIRONMENT "DISPLAY_PROBE=$<TARGET_FILE:display_probe>;SEND_CLOSE=$<TARGET_FILE:send_close>;MESA_GL_VERSION_OVERRIDE=1.1;MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_non_power_of_two")
endif()

# And through the path for an OpenGL with non-power-of-two textures but no framebuffer
# blits, where the texture is drawn as a quad.
if(TARGET send_close)
add_test(NAME e2e_display_frames_quads COMMAND timeout 90 bash ${CMAKE_CURRENT_LIST_DIR}/display_frames_test.sh)
set_tests_properties(e2e_display_frames_quads PROPERTIES LABELS e2e TIMEOUT 120
                     ENVIRONMENT "DISPLAY_PROBE=$<TARGET_FILE:display_probe>;SEND_CLOSE=$<TARGET_FILE:send_close>;MESA_GL_VERSION_OVERRIDE=2.1;MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object")
endif()

# And in a multisampled window, as a driver set to force antialiasing gives whatever the
# program asked for: a blit into it would fail, so the texture is drawn as a quad.
if(TARGET send_close AND TARGET force_multisample)
add_test(NAME e2e_display_frames_multisampled COMMAND timeout 90 bash ${CMAKE_CURRENT_LIST_DIR}/display_frames_test.sh)
set_tests_properties(e2e_display_frames_multisampled PROPERTIES LABELS e2e TIMEOUT 120
                     ENVIRONMENT "DISPLAY_PROBE=$<TARGET_FILE:display_probe>;SEND_CLOSE=$<TARGET_FILE:send_close>;GAME_PRELOAD=$<TARGET_FILE:force_multisample>;EXPECT_STDERR=the first with 4 samples")
endif()
