# The management window on QtGui: opening, refills and rotations with a large list.
if(TARGET tonvaro_qtgui)
  add_executable(management_bench ${CMAKE_CURRENT_SOURCE_DIR}/management_bench.cpp)
  target_link_libraries(management_bench PRIVATE tonvaro_ui tonvaro_qtgui tonvaro_warnings)
endif()
# FitTextToControl with names of 10 to 30,000 characters, on FakeGui and on QtGui offscreen.
if(benchmark_FOUND AND TARGET tonvaro_fakegui)
  add_executable(text_fitting_bench ${CMAKE_CURRENT_SOURCE_DIR}/text_fitting_bench.cpp)
  target_link_libraries(text_fitting_bench PRIVATE tonvaro_ui tonvaro_fakegui tonvaro_warnings
                        benchmark::benchmark)
  if(TARGET tonvaro_qtgui)
    target_link_libraries(text_fitting_bench PRIVATE tonvaro_qtgui)
    target_compile_definitions(text_fitting_bench PRIVATE TONVARO_BENCH_QT)
  endif()
endif()
