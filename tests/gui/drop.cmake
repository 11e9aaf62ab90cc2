# File drops and the progress requester, on FakeGui and on QtGui.
add_executable(fake_gui_drop_test ${CMAKE_CURRENT_LIST_DIR}/fake_gui_drop_test.cpp)
target_link_libraries(fake_gui_drop_test PRIVATE tonvaro_fakegui GTest::gtest_main
                      tonvaro_warnings)
gtest_discover_tests(fake_gui_drop_test DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)

if(TONVARO_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(qt_drop_test ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/qt_drop_test.cpp)
  target_link_libraries(qt_drop_test PRIVATE tonvaro_qtgui Qt6::Test GTest::gtest
                        tonvaro_warnings)
  gtest_discover_tests(qt_drop_test DISCOVERY_TIMEOUT 60 PROPERTIES
    TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
