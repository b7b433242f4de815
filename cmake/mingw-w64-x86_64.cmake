# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads), and runs the
# built programs (tests, test discovery) under Wine with a prefix of its own in the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MW_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MW_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MW_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${MW_MINGW_HOST}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MW_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs under Wine; a run Wine fails to start before the program writes a
# byte is run once more (tools/wine/wine_run.sh says why).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine/wine_run.sh --retry-silent-start)
