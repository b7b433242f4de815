# A second build of the same sources, also in another clone, takes its objects from the
# compiler cache. Paths are made relative to the source tree (MW_CACHE_BASE, the project's
# root), so clones share entries.
find_program(MW_CCACHE ccache)
if(MW_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(MW_LAUNCHER env CCACHE_BASEDIR=${MW_CACHE_BASE} CCACHE_NOHASHDIR=1 ${MW_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${MW_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${MW_LAUNCHER})
endif()
# While MW_JOB_LOG is set (tools/measure/time_stages.sh), every compiler and linker job is
# timed into that file, so a build's time splits into compiling and linking.
if(DEFINED ENV{MW_JOB_LOG} AND NOT "$ENV{MW_JOB_LOG}" STREQUAL "")
  set(MW_JOB_CLOCK ${MW_CACHE_BASE}/tools/measure/job_clock.sh $ENV{MW_JOB_LOG})
  foreach(lang C CXX)
    set(CMAKE_${lang}_COMPILER_LAUNCHER ${MW_JOB_CLOCK} compile ${CMAKE_${lang}_COMPILER_LAUNCHER})
    set(CMAKE_${lang}_LINKER_LAUNCHER ${MW_JOB_CLOCK} link)
  endforeach()
endif()
