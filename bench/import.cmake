# The importer: import_bench.sh makes a tagged collection (ffmpeg, then copies made by
# import_make_collection) and times tonvaro-import on it against import_taglib_floor, warm and
# cold (import_evict).
add_executable(import_make_collection ${CMAKE_CURRENT_SOURCE_DIR}/import_make_collection.cpp)
target_link_libraries(import_make_collection PRIVATE tonvaro_warnings)

# import_bench.sh's anchor: TagLib's FileRef over the same collection.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
add_executable(import_taglib_floor ${CMAKE_CURRENT_SOURCE_DIR}/import_taglib_floor.cpp)
target_link_libraries(import_taglib_floor PRIVATE PkgConfig::TAGLIB tonvaro_warnings)
add_executable(import_evict ${CMAKE_CURRENT_SOURCE_DIR}/import_evict.cpp)
target_link_libraries(import_evict PRIVATE tonvaro_warnings)
