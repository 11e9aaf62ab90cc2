# The management window on QtGui: opening, refills and rotations with a large list.
if(TARGET tonvaro_qtgui)
  add_executable(management_bench ${CMAKE_CURRENT_SOURCE_DIR}/management_bench.cpp)
  target_link_libraries(management_bench PRIVATE tonvaro_ui tonvaro_qtgui tonvaro_warnings)
endif()
