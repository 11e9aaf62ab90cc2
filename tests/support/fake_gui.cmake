# FakeGui: the GUI layer the window code is tested with. Plain C++ and GoogleTest, so it builds
# also without Qt (TONVARO_GUI=OFF).
add_library(tonvaro_fakegui STATIC ${CMAKE_CURRENT_LIST_DIR}/fake_gui.cpp)
target_include_directories(tonvaro_fakegui PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tonvaro_fakegui PUBLIC tonvaro_gui GTest::gtest
                      PRIVATE tonvaro_warnings)
