# The game's cost while it waits (tools/measure/measure_game_idle.sh): CPU per screen and
# thread, the first frame's delay, memory after many turns.
if(MW_BENCHMARKS)
  add_executable(game_probe ${CMAKE_CURRENT_LIST_DIR}/game_probe.cpp)
  target_link_libraries(game_probe PRIVATE X11::X11)
  add_test(NAME game_idle
           COMMAND timeout 600 bash ${CMAKE_CURRENT_LIST_DIR}/measure_game_idle.sh
                   $<TARGET_FILE:marrowick> $<TARGET_FILE:game_probe> $<TARGET_FILE:screen_text>)
  set_tests_properties(game_idle PROPERTIES LABELS benchmark TIMEOUT 630)
endif()
