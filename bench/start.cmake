# Start-up: the time from exec to the first mapped window, against a bare Qt window
# (bench/measure_start.sh runs both in pairs).
if(TONVARO_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TONVARO_XCB REQUIRED IMPORTED_TARGET xcb)
  add_executable(first_map ${CMAKE_CURRENT_SOURCE_DIR}/first_map.cpp)
  target_link_libraries(first_map PRIVATE PkgConfig::TONVARO_XCB tonvaro_warnings)
  add_executable(bare_qt_window ${CMAKE_CURRENT_SOURCE_DIR}/bare_qt_window.cpp)
  target_link_libraries(bare_qt_window PRIVATE Qt6::Widgets tonvaro_warnings)
endif()
