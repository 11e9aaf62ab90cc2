# The importer: import_bench.sh makes a tagged collection (ffmpeg, then copies made by
# import_make_collection) and times tonvaro-import on it.
add_executable(import_make_collection ${CMAKE_CURRENT_SOURCE_DIR}/import_make_collection.cpp)
target_link_libraries(import_make_collection PRIVATE tonvaro_warnings)
