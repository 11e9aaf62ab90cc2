# The sound library: offline render CPU, real-time playing CPU on SDL's dummy driver, open and
# length-scan time. bench/sound_bench.sh makes the files and prints every figure.
add_executable(sound_bench ${CMAKE_CURRENT_SOURCE_DIR}/sound_bench.cpp)
target_link_libraries(sound_bench PRIVATE tonvaro_sound_engine tonvaro_sound_decoder tonvaro_warnings)

# The sound library as a starting program loads it: bench/measure_sound_start.sh.
add_executable(sound_start_bench ${CMAKE_CURRENT_SOURCE_DIR}/sound_start_bench.cpp)
target_link_libraries(sound_start_bench PRIVATE tonvaro_sound_api tonvaro_warnings ${CMAKE_DL_LIBS})
add_dependencies(sound_start_bench tonvaro-sound)

# The library on a real sound server (PulseAudio's null sink), against SDL alone writing
# silence: bench/sound_server_bench.sh.
add_executable(sound_server_bench ${CMAKE_CURRENT_SOURCE_DIR}/sound_server_bench.cpp)
target_link_libraries(sound_server_bench PRIVATE tonvaro_playback tonvaro_warnings)
add_dependencies(sound_server_bench tonvaro-sound)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TONVARO_BENCH_SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_executable(sdl_floor_bench ${CMAKE_CURRENT_SOURCE_DIR}/sdl_floor_bench.cpp)
target_link_libraries(sdl_floor_bench PRIVATE PkgConfig::TONVARO_BENCH_SDL2 tonvaro_warnings)

# The loudness measurement against ffmpeg's ebur128 filter, on one core and on all:
# bench/measure_loudness.sh.
add_executable(loudness_bench ${CMAKE_CURRENT_SOURCE_DIR}/loudness_bench.cpp)
target_link_libraries(loudness_bench PRIVATE tonvaro-sound tonvaro_sound_api tonvaro_warnings)
