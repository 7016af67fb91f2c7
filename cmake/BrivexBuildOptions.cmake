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
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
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

# The UBSan checks that instrument every member access and pointer step (null, alignment,
# pointer-overflow, vptr) double to octuple the compile time of template-heavy, generated
# and third-party files, and the test command must build on a 2-core machine. Our own
# libraries keep every check; ASan, leak checking and the arithmetic checks stay everywhere.
set(BRIVEX_MEMBER_ACCESS_CHECKS null,alignment,pointer-overflow,vptr)

# brivex_compile_as_third_party(<target>): code we fetch and do not change keeps its
# optimisation, without the member-access checks.
function(brivex_compile_as_third_party target)
  if(BRIVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=${BRIVEX_MEMBER_ACCESS_CHECKS})
  endif()
endfunction()

# brivex_compile_as_scaffolding(<target>): code that drives or is generated rather than the
# code under test (test programs and their support, benchmark smoke runs, fuzz replays,
# protobuf messages) is, in the sanitized build, also unoptimised.
function(brivex_compile_as_scaffolding target)
  if(BRIVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=${BRIVEX_MEMBER_ACCESS_CHECKS})
  endif()
endfunction()
