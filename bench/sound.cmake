# The sound library: offline render CPU, real-time playing CPU on SDL's dummy driver, open and
# length-scan time. bench/sound_bench.sh makes the files and prints every figure.
add_executable(sound_bench ${CMAKE_CURRENT_SOURCE_DIR}/sound_bench.cpp)
target_link_libraries(sound_bench PRIVATE tonvaro_sound_engine tonvaro_sound_decoder tonvaro_warnings)

# The sound library as a starting program loads it: bench/measure_sound_start.sh.
add_executable(sound_start_bench ${CMAKE_CURRENT_SOURCE_DIR}/sound_start_bench.cpp)
target_link_libraries(sound_start_bench PRIVATE tonvaro_sound_api tonvaro_warnings ${CMAKE_DL_LIBS})
add_dependencies(sound_start_bench tonvaro-sound)
