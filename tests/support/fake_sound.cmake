# FakeSound: the sound table on a test clock, for the tests of the player. Needs no FFmpeg or SDL.
add_library(tonvaro_fakesound STATIC ${CMAKE_CURRENT_LIST_DIR}/fake_sound.cpp)
target_include_directories(tonvaro_fakesound PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tonvaro_fakesound PUBLIC tonvaro_playback PRIVATE tonvaro_warnings)
