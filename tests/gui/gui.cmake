# The platform-neutral helpers of the GUI layer (no display, no Qt).
add_executable(gui_helpers_test helpers_test.cpp)
target_link_libraries(gui_helpers_test PRIVATE tonvaro_gui tonvaro_warnings
                      GTest::gtest_main)
gtest_discover_tests(gui_helpers_test DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 30)
