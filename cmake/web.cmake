# The browser build (emcmake cmake, Debian's emscripten): WebAssembly with threads, which
# run as Web Workers over one shared memory of a fixed size. Only the page's front end;
# no window toolkit, no X11 (the top-level CMakeLists makes "web" the front end here).
add_compile_options(-pthread)
# An integer division by zero would trap and kill the worker; checked, it is reported as
# the arithmetic-fault signal is elsewhere (runtime/host/web/host_web.cpp has the handler,
# so the checker's own runtime is not linked).
add_compile_options(-fsanitize=integer-divide-by-zero -fsanitize-minimal-runtime)
# printf prints a long double as itself, not through a double (the digits of extended
# values come from it).
add_link_options(-pthread -sPRINTF_LONG_DOUBLE=1)

# The memory is fixed: the game never grows it, so no worker ever sees its memory moved.
set(MW_WEB_MEMORY_BYTES 67108864 CACHE STRING "The page's WebAssembly memory in bytes")
# The script, the event timer and the refresh thread start with the program, before
# the page's thread could start a worker for them.
set(MW_WEB_THREADS 4)

set(MW_WEB_LINK_OPTIONS
    -sINITIAL_MEMORY=${MW_WEB_MEMORY_BYTES} -sALLOW_MEMORY_GROWTH=0
    -sPTHREAD_POOL_SIZE=${MW_WEB_THREADS} -sPTHREAD_POOL_SIZE_STRICT=0
    -sEXIT_RUNTIME=0 -sEXPORTED_FUNCTIONS=['_main','_malloc']
    -sEXPORTED_RUNTIME_METHODS=['UTF8ToString','stringToUTF8','lengthBytesUTF8']
    -sINCOMING_MODULE_JS_API=['print','printErr','locateFile','onAbort','onProcessExit','arguments','preRun','mainScriptUrlOrBlob']
    -sENVIRONMENT=web,worker)

# The number formatting and conversion tests of the browser build run under Node.js, as
# the Windows build's run under Wine: WebAssembly's long double is not the x87's, and
# these show that the script's numbers come out the same. GoogleTest is built from
# Debian's sources (package googletest).
set(MW_WEB_UNIT_TESTS OFF)
if(EXISTS /usr/src/googletest/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
  endif()
  # Node 20's own fetch confuses this emscripten's loader in Node.
  set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
  # Their code is compiled as the game's is; the link leaves out the optimiser's second pass
  # over the whole program, which the game gets and which took most of each test's build.
  set(MW_WEB_TEST_LINK_OPTIONS -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=67108864 -O1)
  set(MW_WEB_UNIT_TESTS ON)
endif()
