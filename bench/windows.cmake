# The windows on QtGui: the overview of 100,000 titles and the picker's artist switch
# (window_fill_bench [RUNS], on Qt's offscreen platform).
if(TONVARO_GUI)
  if(NOT TARGET tonvaro_fakesound)
    include(${PROJECT_SOURCE_DIR}/tests/support/fake_sound.cmake)
  endif()
  add_executable(window_fill_bench ${CMAKE_CURRENT_SOURCE_DIR}/window_fill_bench.cpp)
  target_link_libraries(window_fill_bench PRIVATE tonvaro_ui tonvaro_qtgui tonvaro_fakesound
                        tonvaro_warnings)
endif()
