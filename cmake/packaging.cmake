# `cpack -G DEB` in a build folder: the Debian package of what `cmake --install` puts in place
# (the program, its sound library, the launcher, the desktop files and the manual pages; no
# tests, benchmarks or fuzzers), plus what cmake/debian_files.cmake adds while CPack stages it.
# scripts/package.sh configures a release build for it.
set(CPACK_PACKAGE_NAME tonvaro)
set(CPACK_PACKAGE_VENDOR "Tonvaro-Projekt")
set(CPACK_PACKAGE_CONTACT "Tonvaro-Projekt <pakete@tonvaro.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music player that plays title lists in rotation")
# Lines of at most 79 characters, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Tonvaro plays a title list without end: each next title is drawn at random
among the titles that stand far enough forward in the rotation, and a title
that has just played comes round again only after a while. Titles can be
paused, skipped and sought, the volume applies per title or to the whole list,
and the next title can also be picked by hand. The windows are in German.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tonvaro.org/)
# What the program loads at run time besides the libraries it links: Qt's X11 platform plugin
# (qt6-qpa-plugins; X11 comes first, since the main window's stored position needs it), Qt's
# German texts for its own dialogs, the browser launcher. cmake/debian_depends.cmake adds the
# linked libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, xdg-utils")
# Liberation Sans has Arial's metrics, for which the fixed layouts are drawn; qt6-wayland is the
# fallback platform plugin on a Wayland session without X11.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-wayland")

# CPack's own dpkg-shlibdeps step also writes maintainer scripts that call ldconfig for any
# library below usr/lib, though ld.so never searches the program's private folder; so the
# Depends line is completed from the built binaries before CPack runs (debian_depends.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian_depends.cmake)
set(CPACK_TONVARO_BINARIES ${CMAKE_BINARY_DIR}/package-binaries.txt)
set(CPACK_TONVARO_SHLIBDEPS_DIR ${CMAKE_BINARY_DIR}/package-shlibdeps)
set(tonvaro_packaged_targets "")
foreach(target IN ITEMS tonvaro tonvaro-import tonvaro-sound tonvaro-decoder)
  if(TARGET ${target})
    string(APPEND tonvaro_packaged_targets "$<TARGET_FILE:${target}>\n")
  endif()
endforeach()
file(GENERATE OUTPUT ${CPACK_TONVARO_BINARIES} CONTENT "${tonvaro_packaged_targets}")

# Debian's strip instead of CPACK_STRIP_FILES, which keeps the .comment sections.
set(CPACK_STRIP_FILES OFF)
set(CPACK_CUSTOM_INSTALL_VARIABLES TONVARO_DEBIAN_PACKAGE=ON)
install(CODE "set(tonvaro_source_dir \"${PROJECT_SOURCE_DIR}\")
set(tonvaro_version \"${PROJECT_VERSION}\")
set(tonvaro_maintainer \"${CPACK_PACKAGE_CONTACT}\")
set(tonvaro_strip \"${CMAKE_STRIP}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)

include(CPack)
