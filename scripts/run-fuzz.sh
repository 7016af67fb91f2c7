#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time with a fixed seed on a throw-away copy of
# its committed corpus, so every test run replays the same inputs; new inputs are
# discarded. Crashes and hangs leave their input in <build>/fuzz-artifacts/<target>/:
# add it to the committed corpus once fixed.
#
#   run-fuzz.sh <build folder> <target> <corpus folder> <seconds> [max input length]
#   run-fuzz.sh --build-only <build folder> <target>
#
# The target is built in <build folder>/fuzz-build, a clang build of this project with
# only the fuzz targets (built once, then kept up to date). Exits 77 (skipped) when clang
# or its libFuzzer runtime is missing. For open-ended fuzzing use scripts/fuzz-explore.sh.
set -euo pipefail
build_only=false
if [[ "${1:-}" == "--build-only" ]]; then
  build_only=true
  shift
fi
build=${1:?build folder}
target=${2:?target}
if ! $build_only; then
  corpus=${3:?corpus folder}
  seconds=${4:?seconds}
  max_len=${5:-4096}
  # libFuzzer takes a total time of 0 as no limit at all.
  if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-fuzz.sh: the run needs a whole number of seconds above 0, not '$seconds'" >&2
    exit 2
  fi
  # Without its committed inputs the run would start from nothing and replay nothing.
  if [[ -z "$(ls -A "$corpus" 2>/dev/null)" ]]; then
    echo "run-fuzz.sh: no committed corpus in $corpus" >&2
    exit 2
  fi
fi
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

cxx=$(command -v clang++ || command -v clang++-14 || true)
cc=$(command -v clang || command -v clang-14 || true)
if [[ -z "$cxx" || -z "$cc" ]]; then
  echo "clang not found: fuzz run skipped"
  exit 77
fi
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "libFuzzer runtime not installed: fuzz run skipped"
  exit 77
fi

fuzz_build="$build/fuzz-build"
mkdir -p "$fuzz_build"
export CCACHE_BASEDIR="$source_dir" CCACHE_NOHASHDIR=true
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
# Several fuzz tests may start together: one configures and builds at a time.
(
  flock 9
  if [[ ! -f "$fuzz_build/build.ninja" ]]; then
    cmake -S "$source_dir" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
      -DBRIVEX_FUZZ_TARGETS=ON -DBRIVEX_BUILD_TESTS=OFF -DBRIVEX_BUILD_BENCH=OFF >"$fuzz_build/configure.log" 2>&1 \
      || { cat "$fuzz_build/configure.log"; exit 1; }
  fi
  cmake --build "$fuzz_build" --target "$target" -j "${BRIVEX_JOBS:-$(nproc)}" >"$fuzz_build/$target.build.log" 2>&1 \
    || { tail -50 "$fuzz_build/$target.build.log"; exit 1; }
) 9>"$fuzz_build/.lock"
$build_only && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$build/fuzz-artifacts/$target"
cp -r "$corpus"/. "$work/corpus/"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
"$fuzz_build/fuzz/$target" -seed=1 -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
  -rss_limit_mb=2048 -print_final_stats=1 -error_exitcode=1 -timeout_exitcode=1 \
  -artifact_prefix="$build/fuzz-artifacts/$target/" "$work/corpus"
