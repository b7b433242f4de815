# The Windows build's dependencies. FreeGLUT is built from Debian's source package as a
# static library (kept in the build tree between runs); GoogleTest is built from Debian's
# sources; every program links statically so that it imports only DLLs Windows ships.
set(MW_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps)
set(MW_FREEGLUT_ROOT ${MW_WINDOWS_DEPS}/freeglut)
if(NOT EXISTS ${MW_FREEGLUT_ROOT}/lib/libfreeglut_static.a)
  message(STATUS "Building FreeGLUT for Windows from Debian's source package")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/packaging/build_freeglut_windows.sh ${MW_WINDOWS_DEPS}
                  RESULT_VARIABLE mw_freeglut_result)
  if(NOT mw_freeglut_result EQUAL 0)
    message(FATAL_ERROR "FreeGLUT for Windows could not be built")
  endif()
endif()

add_library(mw_glut INTERFACE)
target_include_directories(mw_glut SYSTEM INTERFACE ${MW_FREEGLUT_ROOT}/include)
target_compile_definitions(mw_glut INTERFACE FREEGLUT_STATIC)
target_link_libraries(mw_glut INTERFACE ${MW_FREEGLUT_ROOT}/lib/libfreeglut_static.a
                      opengl32 winmm gdi32)

add_link_options(-static)

set(MW_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${MW_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# No debug information: the programs players get are stripped, and this tree's programs are
# run under Wine, not debugged; it made every compile and every static link here slower.
add_compile_options(-g0)
