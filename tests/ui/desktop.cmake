# The whole program on a session bus of the test's own: QtGui offscreen with FakeSound, driven by
# playerctl and gdbus, and the real program started beside it (the sound library on SDL's dummy
# driver).
if(TONVARO_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(desktop_end_to_end_test ${CMAKE_CURRENT_LIST_DIR}/desktop_end_to_end_test.cpp)
  target_link_libraries(desktop_end_to_end_test PRIVATE tonvaro_ui tonvaro_qtgui
                        tonvaro_fakesound tonvaro_private_bus Qt6::Test GTest::gtest
                        tonvaro_warnings)
  target_compile_definitions(desktop_end_to_end_test PRIVATE
    TONVARO_PROGRAM="$<TARGET_FILE:tonvaro>")
  add_dependencies(desktop_end_to_end_test tonvaro tonvaro-sound)
  gtest_discover_tests(desktop_end_to_end_test DISCOVERY_TIMEOUT 60 PROPERTIES
    TIMEOUT 60 LABELS desktop ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endif()
