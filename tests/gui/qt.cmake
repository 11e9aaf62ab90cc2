# QtGui under Qt's offscreen platform: no display needed.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(qt_gui_test qt_test_main.cpp qt_gui_test.cpp qt_language_test.cpp)
target_link_libraries(qt_gui_test PRIVATE tonvaro_qtgui Qt6::Test GTest::gtest tonvaro_warnings)
set_target_properties(qt_gui_test PROPERTIES AUTOMOC ON)
gtest_discover_tests(qt_gui_test DISCOVERY_TIMEOUT 60 PROPERTIES
  TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
