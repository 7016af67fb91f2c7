#!/usr/bin/env bash
# Open-ended fuzzing of one target, outside the test run: keeps what it finds in
# <work folder>/corpus. Copy inputs worth keeping (and every crash or hang, once fixed)
# into the target's committed corpus.
#
#   fuzz-explore.sh <target> [seconds] [work folder]
set -euo pipefail
target=${1:?target}
seconds=${2:-3600}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${3:-$source_dir/build/fuzz-explore/$target}
mkdir -p "$work/corpus"
bash "$source_dir/scripts/run-fuzz.sh" --build-only "$target"
corpus=$(head -1 "$source_dir/build/fuzz-build/fuzz-targets/$target")
exec "$source_dir/build/fuzz-build/fuzz/$target" -max_total_time="$seconds" -timeout=20 \
  -rss_limit_mb=2048 -artifact_prefix="$work/" "$work/corpus" "$corpus"
