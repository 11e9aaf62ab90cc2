# The sound library: offline render CPU, real-time playing CPU on SDL's dummy driver, open and
# length-scan time. bench/sound_bench.sh makes the files and prints every figure.
add_executable(sound_bench ${CMAKE_CURRENT_SOURCE_DIR}/sound_bench.cpp)
target_link_libraries(sound_bench PRIVATE tonvaro_sound_engine tonvaro_sound_decoder tonvaro_warnings)
