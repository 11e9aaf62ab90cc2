# FakeGui's own behaviour, and its parity with QtGui on one scenario.
add_executable(fake_gui_test ${CMAKE_CURRENT_LIST_DIR}/fake_gui_test.cpp)
target_link_libraries(fake_gui_test PRIVATE tonvaro_fakegui GTest::gtest_main tonvaro_warnings)
gtest_discover_tests(fake_gui_test DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)
