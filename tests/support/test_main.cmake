# The main of every GoogleTest binary, in two builds: one that refuses to run a second
# test in the same process (the default), and one for binaries whose tests keep no
# process-wide state and may run together.
foreach(variant mw_test_main mw_test_main_shared)
  add_library(${variant} STATIC ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp)
  target_link_libraries(${variant} PUBLIC mw_host GTest::gtest)
endforeach()
target_compile_definitions(mw_test_main_shared PRIVATE MW_TESTS_SHARE_PROCESS)
