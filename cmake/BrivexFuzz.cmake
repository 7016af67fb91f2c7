# brivex_add_fuzz(<name> SOURCE <file> LIBS <libs>... [SECONDS <s>] [MAX_LEN <n>] [LABEL <area>])
#
# A fuzz target: <file> defines LLVMFuzzerTestOneInput, and its committed corpus is
# <folder of SOURCE>/corpus.
#
# In the ordinary test build the target becomes <name>_replay, linked with a small main
# (tools/fuzz-replay) that feeds it every corpus input once, and a CTest entry <name> runs
# that replay: every input found so far is proven handled under the same sanitizers and
# compiler as every other test, with nothing to build at test time.
#
# Mutation fuzzing needs clang and libFuzzer, and every library the target links must be
# built with clang's sanitizer runtime, so it happens in a second build of this project
# (BRIVEX_FUZZ_TARGETS=ON, clang, in build/fuzz-build) that scripts/run-fuzz.sh configures
# and builds; SECONDS and MAX_LEN are that run's bounds. Each target's bounds are written
# to <build>/fuzz-targets/<name> for the script to read.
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
  # One line each, so a corpus path with spaces reads back whole.
  file(WRITE "${CMAKE_BINARY_DIR}/fuzz-targets/${name}" "${corpus}\n${F_SECONDS}\n${F_MAX_LEN}\n")

  if(BRIVEX_FUZZ_TARGETS)
    add_executable(${name} "${source}")
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  elseif(BRIVEX_BUILD_TESTS)
    add_executable(${name}_replay "${source}" "${PROJECT_SOURCE_DIR}/tools/fuzz-replay/fuzz_replay_main.cpp")
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
    brivex_compile_as_scaffolding(${name}_replay)
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    add_test(NAME ${name} COMMAND ${name}_replay "${corpus}")
    set_tests_properties(${name} PROPERTIES LABELS "${F_LABEL};fuzz")
  endif()
endfunction()
