# FakeGui's own behaviour, and its parity with QtGui on one scenario.
add_executable(fake_gui_test ${CMAKE_CURRENT_LIST_DIR}/fake_gui_test.cpp)
target_link_libraries(fake_gui_test PRIVATE tonvaro_fakegui GTest::gtest_main tonvaro_warnings)
gtest_discover_tests(fake_gui_test DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)

if(TONVARO_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(gui_parity_test ${CMAKE_CURRENT_LIST_DIR}/gui_parity_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/accessibility_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp)
  target_link_libraries(gui_parity_test PRIVATE tonvaro_fakegui tonvaro_qtgui Qt6::Test
                        tonvaro_warnings)
  gtest_discover_tests(gui_parity_test DISCOVERY_TIMEOUT 60 PROPERTIES
    TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
