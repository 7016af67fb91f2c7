#!/usr/bin/env bash
# Builds the optimised benchmark build (build-bench/) and runs benchmark programs, each
# with 5 repetitions, printing its table and then the ratio of each "ours" to each
# reference beside it (medians; below 1: ours is faster).
#
#   scripts/bench.sh                         every program under bench/
#   scripts/bench.sh NAME... [-- OPTION...]  the named programs (geometry_booleans_bench, ...);
#                                            options after -- go to each program
#                                            (--benchmark_filter=Star, ...)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
programs=()
while (($#)) && [[ "$1" != "--" ]]; do
  programs+=("$1")
  shift
done
[[ "${1:-}" == "--" ]] && shift
bash scripts/setup.sh >/dev/null
bash scripts/build.sh bench >/dev/null
if ((${#programs[@]} == 0)); then
  for source in bench/*_bench.cpp; do programs+=("$(basename "$source" .cpp)"); done
fi
for program in "${programs[@]}"; do
  [[ -x "build-bench/bench/$program" ]] || { echo "bench.sh: no benchmark program '$program'" >&2; exit 2; }
done
colour=()
[[ -t 1 ]] || colour=(--benchmark_color=false)
for program in "${programs[@]}"; do
  echo "== $program"
  "build-bench/bench/$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "${colour[@]}" "$@"
done
