# A session bus of the test's own (dbus-daemon), for the tests of the desktop services.
add_library(tonvaro_private_bus STATIC ${CMAKE_CURRENT_LIST_DIR}/private_bus.cpp)
target_include_directories(tonvaro_private_bus PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tonvaro_private_bus PRIVATE tonvaro_warnings)
