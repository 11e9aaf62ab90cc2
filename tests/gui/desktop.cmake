# QtGui's desktop services (MPRIS, one player per folder) on a session bus that each test process
# starts for itself, and a second start in a process of its own (instance_probe).
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(instance_probe ${CMAKE_CURRENT_LIST_DIR}/instance_probe.cpp)
target_link_libraries(instance_probe PRIVATE tonvaro_qtgui tonvaro_warnings)

add_executable(qt_desktop_test ${CMAKE_CURRENT_LIST_DIR}/qt_desktop_test.cpp)
target_link_libraries(qt_desktop_test PRIVATE tonvaro_qtgui tonvaro_private_bus Qt6::Test
                      GTest::gtest tonvaro_warnings)
target_compile_definitions(qt_desktop_test PRIVATE
  TONVARO_INSTANCE_PROBE="$<TARGET_FILE:instance_probe>")
add_dependencies(qt_desktop_test instance_probe)
set_target_properties(qt_desktop_test PROPERTIES AUTOMOC ON)
gtest_discover_tests(qt_desktop_test DISCOVERY_TIMEOUT 60 PROPERTIES
  TIMEOUT 60 LABELS desktop ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
