# brivex_add_fuzz(<name> SOURCE <file> LIBS <libs>... [SECONDS <s>] [MAX_LEN <n>] [LABEL <area>])
#
# A libFuzzer target. libFuzzer needs clang, and every library the target links must be
# built with clang's sanitizer runtime, so fuzz targets live in a second build of this
# project (BRIVEX_FUZZ_TARGETS=ON, clang, in build/fuzz-build) that scripts/run-fuzz.sh
# configures and builds on demand. In the ordinary test build the same call adds a CTest
# entry that runs the target for a bounded time on a copy of its committed corpus,
# <folder of SOURCE>/corpus, with a fixed seed; without clang the entry reports itself
# skipped.
option(BRIVEX_FUZZ_TARGETS "Build only the libFuzzer targets (clang; used by scripts/run-fuzz.sh)" OFF)

function(brivex_add_fuzz name)
  cmake_parse_arguments(F "" "SOURCE;SECONDS;MAX_LEN;LABEL" "LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 30)
  endif()
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  get_filename_component(source "${F_SOURCE}" ABSOLUTE)
  get_filename_component(corpus "${source}" DIRECTORY)
  set(corpus "${corpus}/corpus")

  if(BRIVEX_FUZZ_TARGETS)
    add_executable(${name} "${source}")
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  elseif(BRIVEX_BUILD_TESTS)
    add_test(NAME ${name}
      COMMAND "${PROJECT_SOURCE_DIR}/scripts/run-fuzz.sh" "${CMAKE_BINARY_DIR}" ${name}
              "${corpus}" ${F_SECONDS} ${F_MAX_LEN})
    set_tests_properties(${name} PROPERTIES LABELS "${F_LABEL};fuzz" SKIP_RETURN_CODE 77 TIMEOUT 900)
  endif()
endfunction()
