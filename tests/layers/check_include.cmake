# Builds one include probe (tests/layers/CMakeLists.txt) in BUILD_DIR and checks the outcome:
# EXPECT=pass: it compiles; EXPECT=fail: it fails, and because HEADER was not found (not for any
# other reason).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCH "${HEADER}[:'\"]*:? (No such file or directory|file not found)|'${HEADER}' file not found"
       not_found "${output}")
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be visible to ${LAYER}, but the probe failed:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${LAYER} can include ${HEADER}, against the layers' arrows")
elseif(not_found STREQUAL "")
  message(FATAL_ERROR "the probe of ${HEADER} in ${LAYER} failed for another reason:\n${output}")
endif()
