# The player's move on from a title (rotation, save, draw) on a generated 100,000-title list:
# bench/measure_advance.sh builds the list with make_bench_list and runs advance_bench on it.
if(benchmark_FOUND)
  add_executable(advance_bench ${CMAKE_CURRENT_SOURCE_DIR}/advance_bench.cpp)
  target_link_libraries(advance_bench PRIVATE tonvaro_playback tonvaro_warnings
                        benchmark::benchmark)
endif()

# Reads what a sound server recorded while the program changed titles (bench/measure_gapless.sh).
add_executable(gapless_recording ${CMAKE_CURRENT_SOURCE_DIR}/gapless_recording.cpp)
target_link_libraries(gapless_recording PRIVATE tonvaro_warnings)
# The longest silence in what a sound server recorded while the program sought
# (bench/measure_seek.sh).
add_executable(seek_recording ${CMAKE_CURRENT_SOURCE_DIR}/seek_recording.cpp)
target_link_libraries(seek_recording PRIVATE tonvaro_warnings)
