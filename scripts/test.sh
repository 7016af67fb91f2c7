#!/usr/bin/env bash
# Installs what is missing, builds under AddressSanitizer and UBSan, runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
bash scripts/build.sh test
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
cd build
# Twice as many tests as cores: the bridge's dialogue tests spend most of their time
# waiting on the simulated machines and the jobs' pauses, not computing.
ctest -j "$((2 * $(nproc)))" --output-on-failure --timeout 600
