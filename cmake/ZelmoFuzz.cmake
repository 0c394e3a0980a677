# Fuzz targets. libFuzzer comes with clang, not with g++, so the targets are built by a second
# build of this tree with clang (in <build>/fuzz, started by the normal build as an external
# project), and the normal build's tests run each one for ZELMO_FUZZ_SECONDS.
#
# A fuzz target is one line in its folder's CMakeLists.txt:
#   zelmo_add_fuzz_target(<name> <source> <libraries>...)
# Seeds, when there are any, go in seeds/<name>/ beside the source (the folder seeds/ itself
# is used when no folder of that name exists). New inputs collect in <build>/.../<name>/corpus,
# crashes in <build>/.../<name>/.
#
# The folders that hold fuzz targets, visited by both builds:
set(ZELMO_FUZZ_DIRS
  tests/project/script/fuzz
  tests/api/fuzz
  tests/container/fuzz
  tests/tui/fuzz
)

option(ZELMO_FUZZ "Build the fuzz targets with clang and run each as a test" ${ZELMO_TESTS})
set(ZELMO_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs as a test, in seconds")
# Set by the normal build for the clang build of the targets only.
option(ZELMO_FUZZ_BUILD "This is the clang build of the fuzz targets" OFF)

function(zelmo_add_fuzz_target name source)
  if(ZELMO_FUZZ_BUILD)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(ZELMO_FUZZ_ENABLED)
    file(RELATIVE_PATH here ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
    file(MAKE_DIRECTORY ${work}/corpus)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
    if(NOT IS_DIRECTORY ${seeds})
      set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds)
    endif()
    set(dirs ${work}/corpus)
    if(IS_DIRECTORY ${seeds})
      list(APPEND dirs ${seeds})
    endif()
    add_test(NAME Fuzz.${name}
             COMMAND ${ZELMO_FUZZ_BINARY_DIR}/${here}/${name}
                     -max_total_time=${ZELMO_FUZZ_SECONDS} -max_len=8192 -timeout=10 -rss_limit_mb=2048
                     -artifact_prefix=${work}/ -print_final_stats=1 ${dirs})
    set_tests_properties(Fuzz.${name} PROPERTIES TIMEOUT 300 RUN_SERIAL FALSE)
  endif()
endfunction()

# Decides whether the normal build can build the fuzz targets: clang must link a program
# with -fsanitize=fuzzer (Debian: clang and libclang-rt-14-dev).
function(zelmo_check_fuzzing)
  set(ZELMO_FUZZ_ENABLED OFF PARENT_SCOPE)
  if(NOT ZELMO_FUZZ OR ZELMO_FUZZ_BUILD)
    return()
  endif()
  find_program(ZELMO_CLANGXX clang++)
  find_program(ZELMO_CLANG clang)
  if(NOT ZELMO_CLANGXX OR NOT ZELMO_CLANG)
    message(FATAL_ERROR "Fuzz targets need clang (Debian: clang, libclang-rt-14-dev; tools/setup.sh "
                        "installs them), or configure with -DZELMO_FUZZ=OFF")
  endif()
  set(probe ${PROJECT_BINARY_DIR}/fuzz-probe)
  file(WRITE ${probe}/probe.cpp
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
  execute_process(COMMAND ${ZELMO_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}/probe.cpp -o ${probe}/probe
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "clang cannot link libFuzzer (Debian: libclang-rt-14-dev), or configure "
                        "with -DZELMO_FUZZ=OFF")
  endif()
  set(ZELMO_FUZZ_ENABLED ON PARENT_SCOPE)
  set(ZELMO_FUZZ_BINARY_DIR ${PROJECT_BINARY_DIR}/fuzz PARENT_SCOPE)
  message(STATUS "Fuzz targets: built with ${ZELMO_CLANGXX} in ${PROJECT_BINARY_DIR}/fuzz")
endfunction()

# The clang build of the fuzz targets, as part of the normal build. It is always brought up
# to date, so a changed source is fuzzed in its changed form.
function(zelmo_add_fuzz_build)
  include(ExternalProject)
  ExternalProject_Add(zelmo_fuzz_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${ZELMO_FUZZ_BINARY_DIR}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${ZELMO_CLANGXX} -DCMAKE_C_COMPILER=${ZELMO_CLANG}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMO_FUZZ_BUILD=ON -DZELMO_SANITIZE=OFF
               -DZELMO_TESTS=OFF -DZELMO_BENCH=OFF
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD OFF)
endfunction()
