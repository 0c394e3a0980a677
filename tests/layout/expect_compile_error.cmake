# cmake -DBUILD_DIR=... -DALLOWED=<target> -DFORBIDDEN=<target> -DEXPECTED=<text> -P this file
# The probes' objects are removed first: a result left from an earlier build must not answer.
file(GLOB_RECURSE stale "${BUILD_DIR}/tests/layout/CMakeFiles/${ALLOWED}.dir/*.o"
                        "${BUILD_DIR}/tests/layout/CMakeFiles/${FORBIDDEN}.dir/*.o")
if(stale)
  file(REMOVE ${stale})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${ALLOWED}
                RESULT_VARIABLE allowed_status OUTPUT_VARIABLE allowed_out ERROR_VARIABLE allowed_out)
if(NOT allowed_status EQUAL 0)
  message(FATAL_ERROR "The probe does not compile even without the forbidden include:\n${allowed_out}")
endif()
# A forbidden probe that builds is built once more from nothing before the test fails: a
# layout that lets the include through builds every time, and the verdict then rests on a
# compile seen from its start.
foreach(attempt 1 2)
  file(GLOB_RECURSE stale "${BUILD_DIR}/tests/layout/CMakeFiles/${FORBIDDEN}.dir/*.o")
  if(stale)
    file(REMOVE ${stale})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${FORBIDDEN}
                  RESULT_VARIABLE forbidden_status OUTPUT_VARIABLE forbidden_out ERROR_VARIABLE forbidden_out)
  if(NOT forbidden_status EQUAL 0)
    break()
  endif()
endforeach()
if(forbidden_status EQUAL 0)
  message(FATAL_ERROR "The forbidden include compiled: the layout is not enforced.\n${forbidden_out}")
endif()
string(FIND "${forbidden_out}" "${EXPECTED}" at)
# g++ says "name: No such file", clang "'name' file not found".
string(REGEX REPLACE "^(.*): No such file$" "'\\1' file not found" clang_expected "${EXPECTED}")
if(at EQUAL -1)
  string(FIND "${forbidden_out}" "${clang_expected}" at)
endif()
if(at EQUAL -1)
  message(FATAL_ERROR "The probe failed, but not with '${EXPECTED}':\n${forbidden_out}")
endif()
