# Each layer sees only the layers it may include. tonvaro_layer_headers(target folder) gives the
# target an include root of its own in the build tree that holds the headers of src/<folder>
# (symbolic links, so errors and debuggers point at the sources), and nothing else; the root is
# PUBLIC, so a target sees exactly the headers of the layers it links. src/ itself is on no
# include path: an include against the arrows does not resolve, and the build fails.
# Subfolders are layers of their own (src/gui/qt is not part of src/gui's root).
function(tonvaro_layer_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(source ${PROJECT_SOURCE_DIR}/src/${folder})
  # Rebuilt at every configure, so a removed header leaves no link behind; a new header makes
  # the glob run the configure again.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
  foreach(header IN LISTS headers)
    file(CREATE_LINK ${source}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
