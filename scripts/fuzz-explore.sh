#!/usr/bin/env bash
# Open-ended fuzzing of one target, outside the test run: keeps the inputs it finds in
# <work folder>/corpus and every crash, hang or memory blow-up in <work folder>/ (named
# crash-*, timeout-*, oom-*), going on past each one. Copy inputs worth keeping (and every
# crash or hang, once fixed) into the target's committed corpus.
#
#   fuzz-explore.sh <target> [seconds] [work folder]     (work folder: build/fuzz-explore/<target>)
set -euo pipefail
target=${1:?usage: fuzz-explore.sh <target> [seconds] [work folder]}
seconds=${2:-3600}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${3:-$source_dir/build/fuzz-explore/$target}
mkdir -p "$work/corpus"
bash "$source_dir/scripts/run-fuzz.sh" --build-only "$target"
{ read -r corpus; read -r _; read -r max_len; } <"$source_dir/build/fuzz-build/fuzz-targets/$target"
# Fork mode runs the inputs in child processes, so a hang or crash ends one child, is
# written out and the run goes on.
status=0
"$source_dir/build/fuzz-build/fuzz/$target" -fork=1 -ignore_timeouts=1 -ignore_crashes=1 -ignore_ooms=1 \
  -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$work/" "$work/corpus" "$corpus" || status=$?
found=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
echo "fuzz-explore.sh: $target ran $seconds s; $found crash, hang or memory inputs in $work/"
# libFuzzer ends a fork-mode run that met any of them with a status of its own.
((found > 0)) && exit 1
exit "$status"
