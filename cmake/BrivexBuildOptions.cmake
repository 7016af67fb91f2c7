# Compiler, numerics and output settings shared by every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# Printed numbers and golden vectors depend on unfused, unreordered arithmetic.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra)

option(BRIVEX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(BRIVEX_SANITIZE)
  # Without UBSan's checks of every member access and pointer step (null, alignment,
  # pointer-overflow, vptr): they double the compile time of every file and slow every
  # test, and the test command must build and run on a 2-core machine. AddressSanitizer
  # still stops at any access through a null, dangling or out-of-range pointer, and
  # UBSan's arithmetic, conversion, shift, bounds, enum, bool and return checks stay.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=null,alignment,pointer-overflow,vptr
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # The sanitizers defeat g++ 12's flow analysis: it reports uninitialised values in
  # standard headers (std::regex, std::function) that are not there.
  add_compile_options(-Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()

# The race-checking build: only the bridge's thread tests are built and run in it (see
# scripts/build.sh tsan), so it cannot be combined with the memory sanitizers.
option(BRIVEX_THREAD_SANITIZE "Build with ThreadSanitizer" OFF)
if(BRIVEX_THREAD_SANITIZE)
  if(BRIVEX_SANITIZE)
    message(FATAL_ERROR "BRIVEX_THREAD_SANITIZE and BRIVEX_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Engine checks: the geometry engines' invariants checked after each phase, and the
# record of the route each operation took, which the tests read. On exactly in the builds
# that test and fuzz (the sanitized build, the libFuzzer build), where a broken invariant
# aborts at its phase with its name; the optimised builds compile both to nothing.
if(BRIVEX_SANITIZE OR BRIVEX_FUZZ_TARGETS)
  set(BRIVEX_ENGINE_CHECKS ON)
else()
  set(BRIVEX_ENGINE_CHECKS OFF)
endif()

# brivex_engine_checks(<target>...): the targets compiled with BRIVEX_ENGINE_CHECKS defined
# when the build checks; an engine's library and its tests take it alike.
function(brivex_engine_checks)
  if(BRIVEX_ENGINE_CHECKS)
    foreach(target ${ARGN})
      target_compile_definitions(${target} PRIVATE BRIVEX_ENGINE_CHECKS)
    endforeach()
  endif()
endfunction()

# Test seams: programs of their own that only the test builds make (the local-data
# program with its fault, full-disk and pause hooks, plugins/localdata/seams/), so that
# the shipped programs hold neither the hooks' code nor the names of their settings.
option(BRIVEX_TEST_SEAMS "Also build the test-only programs with test seams" OFF)

# brivex_compile_as_scaffolding(<target>): code that drives or is generated rather than the
# code under test (test programs and their support, benchmark smoke runs, fuzz replays,
# protobuf messages) is, in the sanitized build, unoptimised.
function(brivex_compile_as_scaffolding target)
  if(BRIVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
