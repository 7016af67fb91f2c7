#!/usr/bin/env bash
# build.sh test    : the sanitized build the tests run against, in build/
# build.sh tsan    : the bridge's thread tests under ThreadSanitizer, in build-tsan/
# build.sh release : the plain optimised build the demo runs, in build-release/
# build.sh bench   : the benchmark programs with the release flags, in build-bench/
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
kind="${1:-test}"
jobs="${BRIVEX_JOBS:-$(nproc)}"
# One cache serves every clone of the project: paths are made relative to the clone.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# The test builds compile eight source files of a target as one: each file alone spends
# most of its compile time on the same headers and the same template instantiations, and
# the test command must build on a 2-core machine. So a file's helpers and constants, even
# in an anonymous namespace, must not share a name with another file's of the same target:
# a clash may not be a compile error, but the nearer name winning. The optimised builds,
# whose speed is measured and shipped, compile file by file: in larger units the compiler
# inlines differently, and the path engine ran 8 % more instructions.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)
case "$kind" in
  test)
    # -O1 with line tables: sanitizer reports keep their lines, and a 2-core machine
    # builds everything in a fraction of the -O2 time. No NDEBUG: the invariants the
    # code states with assert are checked wherever the tests run. The test seams add
    # test-only programs beside the shipped ones, which stay as they ship.
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
      -DBRIVEX_SANITIZE=ON -DBRIVEX_BUILD_TESTS=ON -DBRIVEX_TEST_SEAMS=ON -DBRIVEX_BUILD_BENCH=ON "${unity[@]}"
    cmake --build build -j "$jobs"
    ;;
  tsan)
    # Only the thread tests and what they link: the rest of the tree has no threads that
    # race, and the test command must build on a 2-core machine.
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
      -DBRIVEX_THREAD_SANITIZE=ON -DBRIVEX_BUILD_TESTS=ON "${unity[@]}"
    cmake --build build-tsan -j "$jobs" --target bridge_threads_tests
    ;;
  release)
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIVEX_SANITIZE=OFF -DBRIVEX_BUILD_TESTS=OFF \
      -DBRIVEX_TEST_SEAMS=OFF
    cmake --build build-release -j "$jobs"
    ;;
  bench)
    # The flags of what ships, file by file as in the release build: the figures the
    # benchmarks print are those of the programs the host runs.
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIVEX_SANITIZE=OFF -DBRIVEX_BUILD_TESTS=OFF \
      -DBRIVEX_TEST_SEAMS=OFF -DBRIVEX_BUILD_BENCH=ON
    cmake --build build-bench -j "$jobs"
    ;;
  *)
    echo "usage: build.sh [test|tsan|release|bench]" >&2
    exit 2
    ;;
esac
