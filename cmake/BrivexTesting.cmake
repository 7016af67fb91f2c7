# brivex_add_gtest(<target> LABEL <area> SOURCES <files>... LIBS <libs>...)
# One GoogleTest program whose cases CTest lists one by one under the area label.
if(BRIVEX_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(brivex_add_gtest target)
  if(NOT BRIVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  # The test files themselves are unoptimised: they mostly set up cases and compare,
  # the code under test keeps its optimisation, and the build of the test command costs
  # half the compiler time at -O0 (the test command must fit a 2-core machine).
  target_compile_options(${target} PRIVATE -O0)
  brivex_compile_as_scaffolding(${target})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${target}
    PROPERTIES LABELS "${T_LABEL}"
               ENVIRONMENT "BRIVEX_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    DISCOVERY_TIMEOUT 60)
endfunction()
