#!/usr/bin/env bash
# Installs what is missing, builds under AddressSanitizer and UBSan, runs every test and
# prints the ten slowest.
#
# BRIVEX_TEST_TIME_SCALE (a factor, default 1) stretches every deadline the tests keep to
# end a hang, ctest's own per-test limit included, for a machine that is slow or busy.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
bash scripts/build.sh test
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
scale=${BRIVEX_TEST_TIME_SCALE:-1}
per_test_limit=$(awk -v scale="$scale" 'BEGIN { if (scale + 0 < 1) scale = 1; printf "%d", 600 * scale }')
cd build
# Twice as many tests as cores: the bridge's dialogue tests spend much of their time
# waiting on the simulated machines and the jobs' pauses, not computing.
status=0
ctest -j "$((2 * $(nproc)))" --output-on-failure --timeout "$per_test_limit" || status=$?
echo "The ten slowest tests (seconds):"
awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 } /^Test time = / { printf "%10.2f  %s\n", $4, name }' \
  Testing/Temporary/LastTest.log | sort -rn | awk 'NR <= 10'
exit "$status"
