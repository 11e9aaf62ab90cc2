# The title list file: list_file_bench (the player's own load and save), the read-split-write
# floor on the same file, the durable copy that is the floor of its memory, the list generator,
# and a Google Benchmark of load and save.
add_executable(list_file_bench ${CMAKE_CURRENT_SOURCE_DIR}/list_file_bench.cpp)
target_link_libraries(list_file_bench PRIVATE tonvaro_core tonvaro_warnings)

add_executable(read_split_write ${CMAKE_CURRENT_SOURCE_DIR}/read_split_write.cpp)
target_link_libraries(read_split_write PRIVATE tonvaro_warnings)

add_executable(durable_copy ${CMAKE_CURRENT_SOURCE_DIR}/durable_copy.cpp)
target_link_libraries(durable_copy PRIVATE tonvaro_warnings)

# Special files as data files (bench/hostile_files.sh): refused at once, in a few MB.
add_executable(data_file_refusal ${CMAKE_CURRENT_SOURCE_DIR}/data_file_refusal.cpp)
target_link_libraries(data_file_refusal PRIVATE tonvaro_core tonvaro_warnings)

add_executable(make_bench_list ${CMAKE_CURRENT_SOURCE_DIR}/make_bench_list.cpp)
target_link_libraries(make_bench_list PRIVATE tonvaro_warnings)
if(BUILD_TESTING)
  add_test(NAME make_bench_list_arguments
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_make_bench_list.sh
                   $<TARGET_FILE:make_bench_list>)
  set_tests_properties(make_bench_list_arguments PROPERTIES LABELS core TIMEOUT 60)
endif()

if(benchmark_FOUND)
  add_executable(core_bench ${CMAKE_CURRENT_SOURCE_DIR}/core_bench.cpp)
  target_link_libraries(core_bench PRIVATE tonvaro_core tonvaro_warnings benchmark::benchmark)
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(INIH QUIET IMPORTED_TARGET inih)
  if(INIH_FOUND)
    add_executable(inih_parse ${CMAKE_CURRENT_SOURCE_DIR}/inih_parse.cpp)
    target_link_libraries(inih_parse PRIVATE PkgConfig::INIH tonvaro_warnings)
  endif()
endif()
