#!/usr/bin/env bash
# Mutation fuzzing with clang and libFuzzer, outside the test command (which only replays
# the committed corpora). Runs each named fuzz target, or every target when none is named,
# for its bounded time with a fixed seed on a throw-away copy of its committed corpus;
# new inputs are discarded. Crashes and hangs leave their input in
# build/fuzz-artifacts/<target>/: once fixed, add it to the target's committed corpus.
#
#   scripts/run-fuzz.sh [target...]           each target's own time (BRIVEX_FUZZ_SECONDS overrides)
#   scripts/run-fuzz.sh --build-only <target>
#
# The targets are built in build/fuzz-build, a clang build of this project with only the
# fuzz targets (configured once, then kept up to date). Runs the set-up first and installs
# clang and its libFuzzer runtime when they are missing (as root, on Debian 12). For open-ended fuzzing of one
# target use scripts/fuzz-explore.sh.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$source_dir/build"
fuzz_build="$build/fuzz-build"
build_only=false
if [[ "${1:-}" == "--build-only" ]]; then
  build_only=true
  shift
  [[ $# -eq 1 ]] || { echo "usage: run-fuzz.sh --build-only <target>" >&2; exit 2; }
fi

# The fuzz build is the project's own build: it needs what the test command installs and
# fetches (Clipper's sources among them), then clang and its libFuzzer runtime.
bash "$source_dir/scripts/setup.sh"
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
   || ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzz.sh: installing clang and libclang-rt-14-dev"
  source "$source_dir/scripts/apt-get-waiting.sh"
  DEBIAN_FRONTEND=noninteractive apt_get_waiting install -y --no-install-recommends clang libclang-rt-14-dev
fi

mkdir -p "$fuzz_build"
export CCACHE_BASEDIR="$source_dir" CCACHE_NOHASHDIR=true
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
if [[ ! -f "$fuzz_build/build.ninja" ]]; then
  cmake -S "$source_dir" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DBRIVEX_FUZZ_TARGETS=ON -DBRIVEX_BUILD_TESTS=OFF -DBRIVEX_BUILD_BENCH=OFF >"$fuzz_build/configure.log" 2>&1 \
    || { cat "$fuzz_build/configure.log"; exit 1; }
fi

targets=("$@")
if ((${#targets[@]} == 0)); then
  for manifest in "$fuzz_build"/fuzz-targets/*; do
    targets+=("$(basename "$manifest")")
  done
fi
for target in "${targets[@]}"; do
  [[ -f "$fuzz_build/fuzz-targets/$target" ]] || { echo "run-fuzz.sh: no fuzz target '$target'" >&2; exit 2; }
done
cmake --build "$fuzz_build" --target "${targets[@]}" -j "${BRIVEX_JOBS:-$(nproc)}" >"$fuzz_build/build.log" 2>&1 \
  || { tail -50 "$fuzz_build/build.log"; exit 1; }
$build_only && exit 0

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
for target in "${targets[@]}"; do
  { read -r corpus; read -r seconds; read -r max_len; } <"$fuzz_build/fuzz-targets/$target"
  seconds=${BRIVEX_FUZZ_SECONDS:-$seconds}
  # libFuzzer takes a total time of 0 as no limit at all.
  if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-fuzz.sh: the run needs a whole number of seconds above 0, not '$seconds'" >&2
    exit 2
  fi
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$build/fuzz-artifacts/$target"
  cp -r "$corpus"/. "$work/corpus/"
  echo "== $target: $seconds s from $(ls "$corpus" | wc -l) committed inputs"
  status=0
  "$fuzz_build/fuzz/$target" -seed=1 -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -error_exitcode=1 -timeout_exitcode=1 \
    -artifact_prefix="$build/fuzz-artifacts/$target/" "$work/corpus" || status=$?
  rm -rf "$work"
  ((status == 0)) || { echo "run-fuzz.sh: $target failed; its input is in $build/fuzz-artifacts/$target/" >&2; exit "$status"; }
done
