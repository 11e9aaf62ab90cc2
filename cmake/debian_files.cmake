# Part of `cmake --install` that only the Debian package runs: CPack sets TONVARO_DEBIAN_PACKAGE
# (CPACK_CUSTOM_INSTALL_VARIABLES) while it stages the package, and packaging.cmake sets the
# tonvaro_* variables. Adds the files a Debian package carries besides the program (copyright,
# changelog, lintian overrides) and strips the binaries as Debian does, so that no symbol table
# and no .comment or .note section ships.
if(NOT TONVARO_DEBIAN_PACKAGE)
  return()
endif()
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(doc "${root}/share/doc/tonvaro")

file(MAKE_DIRECTORY "${doc}" "${root}/share/lintian/overrides")
file(COPY_FILE "${tonvaro_source_dir}/data/debian/copyright" "${doc}/copyright")
file(COPY_FILE "${tonvaro_source_dir}/data/debian/lintian-overrides"
     "${root}/share/lintian/overrides/tonvaro")

# The changelog in Debian's format, made from CHANGELOG.md: each section "## VERSION - DATE" of
# bullets becomes an entry. The newest must be the version being packaged.
file(READ "${tonvaro_source_dir}/CHANGELOG.md" text)
string(REGEX MATCHALL "\n## [^\n]*" headings "${text}")
set(entries "")
set(first TRUE)
foreach(heading IN LISTS headings)
  if(NOT heading MATCHES "^\n## ([0-9][0-9A-Za-z.~+]*) - ([0-9]+-[0-9]+-[0-9]+)$")
    message(FATAL_ERROR "CHANGELOG.md: a heading is not '## VERSION - YYYY-MM-DD':${heading}")
  endif()
  set(version "${CMAKE_MATCH_1}")
  set(day "${CMAKE_MATCH_2}")
  if(first AND NOT version STREQUAL tonvaro_version)
    message(FATAL_ERROR "CHANGELOG.md: the newest entry is ${version}, the package ${tonvaro_version}")
  endif()
  set(first FALSE)
  # The section's text: from its heading to the next one.
  string(FIND "${text}" "${heading}" start)
  string(LENGTH "${heading}" length)
  math(EXPR start "${start} + ${length}")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n## " end)
  string(SUBSTRING "${rest}" 0 ${end} body)
  string(STRIP "${body}" body)
  if("\n${body}" MATCHES "\n[^- \n]|\n [^ ]")
    message(FATAL_ERROR "CHANGELOG.md: ${version} holds a line that is neither a bullet nor its continuation")
  endif()
  string(REGEX REPLACE "\n\n+" "\n" body "${body}")
  string(REPLACE "\n  " "\n    " body "${body}")
  string(REPLACE "\n- " "\n  * " body "\n${body}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${day}"
                  OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND entries "tonvaro (${version}) unstable; urgency=medium\n${body}\n\n"
         " -- ${tonvaro_maintainer}  ${date}\n\n")
endforeach()
if(entries STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md: no release section")
endif()
string(REGEX REPLACE "\n\n$" "\n" entries "${entries}")
file(WRITE "${doc}/changelog" "${entries}")
# Compressed as dpkg wants it: the most, without the file's name and time.
execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)

file(GLOB_RECURSE installed LIST_DIRECTORIES false "${root}/bin/*" "${root}/lib/*")
foreach(file IN LISTS installed)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  set(options --remove-section=.comment --remove-section=.note)
  if(file MATCHES "\\.so$")
    list(APPEND options --strip-unneeded)
  endif()
  execute_process(COMMAND "${tonvaro_strip}" ${options} "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
