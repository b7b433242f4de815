# A second build of the same sources, also in another clone, takes its objects from the
# compiler cache. Paths are made relative to the source tree (MW_CACHE_BASE, the project's
# root), so clones share entries.
find_program(MW_CCACHE ccache)
if(MW_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(MW_LAUNCHER env CCACHE_BASEDIR=${MW_CACHE_BASE} CCACHE_NOHASHDIR=1 ${MW_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${MW_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${MW_LAUNCHER})
endif()
