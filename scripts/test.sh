#!/usr/bin/env bash
# Installs what is missing, checks the sources' formatting, builds under AddressSanitizer
# and UBSan, runs every test and prints the ten slowest; then runs the bridge's thread
# tests under ThreadSanitizer.
#
# BRIVEX_TEST_TIME_SCALE (a factor, default 1) stretches every deadline the tests keep to
# end a hang, ctest's own per-test limit included, for a machine that is slow or busy.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
# Before the build, so that a misformatted file fails the run in seconds.
bash scripts/check-format.sh
bash scripts/build.sh test
# The race-checking build goes on beside the tests: they spend much of their time waiting
# on the simulated machines.
tsan_log=$(mktemp)
bash scripts/build.sh tsan >"$tsan_log" 2>&1 &
tsan_build=$!

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
scale=${BRIVEX_TEST_TIME_SCALE:-1}
per_test_limit=$(awk -v scale="$scale" 'BEGIN { if (scale + 0 < 1) scale = 1; printf "%d", 600 * scale }')
status=0
# Twice as many tests as cores: the bridge's dialogue tests spend much of their time
# waiting on the simulated machines and the jobs' pauses, not computing.
(cd build && ctest -j "$((2 * $(nproc)))" --output-on-failure --timeout "$per_test_limit") || status=$?
echo "The ten slowest tests (seconds):"
awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 } /^Test time = / { printf "%10.2f  %s\n", $4, name }' \
  build/Testing/Temporary/LastTest.log | sort -rn | awk 'NR <= 10'

if ! wait "$tsan_build"; then
  cat "$tsan_log"
  echo "The ThreadSanitizer build failed." >&2
  rm -f "$tsan_log"
  exit 1
fi
rm -f "$tsan_log"
echo "The bridge's thread tests under ThreadSanitizer:"
# ThreadSanitizer's memory layout needs the address-space randomisation of newer kernels
# turned off; where setarch may not do that, the tests run as they are.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then no_aslr=(setarch "$(uname -m)" -R); fi
TSAN_OPTIONS="halt_on_error=1" timeout "$per_test_limit" "${no_aslr[@]}" build-tsan/tests/bridge_threads_tests \
  --gtest_brief=1 || status=$?
exit "$status"
