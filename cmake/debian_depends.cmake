# CPACK_PROJECT_CONFIG_FILE: run by cpack before each generator. For the Debian package, the
# libraries that the built program, importer, sound library and decoder module link, as
# dpkg-shlibdeps names their packages, are added to the Depends line.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(STRINGS "${CPACK_TONVARO_BINARIES}" binaries)
set(work "${CPACK_TONVARO_SHLIBDEPS_DIR}")
file(REMOVE_RECURSE "${work}")
# dpkg-shlibdeps reads debian/control of the folder it runs in; an empty one will do.
file(WRITE "${work}/debian/control" "")
list(TRANSFORM binaries PREPEND "-e")
execute_process(COMMAND dpkg-shlibdeps -O ${binaries} WORKING_DIRECTORY "${work}"
                OUTPUT_VARIABLE substitution ERROR_VARIABLE warnings RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT substitution MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps failed (${result}): ${warnings}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
file(REMOVE_RECURSE "${work}")
