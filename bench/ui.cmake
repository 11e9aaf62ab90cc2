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
# The player without its X11 connection on the system's sound output: bench/measure_gapless.sh.
if(TARGET tonvaro_qtgui)
  add_executable(player_server_bench ${CMAKE_CURRENT_SOURCE_DIR}/player_server_bench.cpp)
  target_link_libraries(player_server_bench PRIVATE tonvaro_ui tonvaro_qtgui tonvaro_warnings)
  add_dependencies(player_server_bench tonvaro-sound tonvaro-decoder)
endif()
