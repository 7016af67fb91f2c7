#!/bin/sh
# Builds the path engine's fuzz target with clang and libFuzzer and runs it for a bounded
# time on a copy of the committed seed corpus. Usage: run-fuzz.sh <work folder> <seconds>.
# Exits 77 (skipped) when clang or its fuzzer runtime is not installed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
engine="$here/.."
work=${1:?work folder}
seconds=${2:-60}

compiler=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$compiler" ]; then
  echo "clang++ not found: fuzz run skipped"
  exit 77
fi
mkdir -p "$work/corpus"
binary="$work/path_engine_fuzz"

# Rebuild only when a source is newer than the binary.
stale=1
if [ -x "$binary" ]; then
  stale=0
  for source in "$engine"/*.cpp "$engine"/*.h "$here"/*.cpp; do
    if [ "$source" -nt "$binary" ]; then stale=1; fi
  done
fi
if [ "$stale" -eq 1 ]; then
  if ! "$compiler" -std=c++20 -O1 -g -ffp-contract=off -fno-omit-frame-pointer \
      -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      -I"$engine" "$engine"/*.cpp "$here/path_engine_fuzz.cpp" -o "$binary.tmp" 2>"$work/build.log"; then
    if grep -q "libclang_rt.fuzzer\|fuzzer.*not found\|cannot find.*fuzzer" "$work/build.log"; then
      echo "libFuzzer runtime not installed: fuzz run skipped"
      exit 77
    fi
    cat "$work/build.log"
    exit 1
  fi
  mv "$binary.tmp" "$binary"
fi

# New inputs go to the work copy; the committed seeds stay as they are.
exec "$binary" -max_total_time="$seconds" -max_len=1024 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$work/" "$work/corpus" "$here/corpus"
