#!/usr/bin/env bash
# build.sh test    : the sanitized build the tests run against, in build/
# build.sh release : the plain optimised build the demo runs, in build-release/
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
kind="${1:-test}"
jobs="$(nproc)"
case "$kind" in
  test)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVEX_SANITIZE=ON -DBRIVEX_BUILD_TESTS=ON -DBRIVEX_BUILD_BENCH=ON
    cmake --build build -j "$jobs"
    ;;
  release)
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIVEX_SANITIZE=OFF -DBRIVEX_BUILD_TESTS=OFF
    cmake --build build-release -j "$jobs"
    ;;
  *)
    echo "usage: build.sh [test|release]" >&2
    exit 2
    ;;
esac
