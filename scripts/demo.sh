#!/usr/bin/env bash
# Installs what is missing, builds the optimised programs and shows them at work,
# talking to them exactly as the host application does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
bash scripts/build.sh release
bin=build-release/bin

echo "== util-echo --version (7 bytes: v3.0.0 and a zero byte)"
"$bin/util-echo" --version | od -An -c

echo "== two framed messages through util-echo: an empty one, then one with text"
# Frame 1: length 0. Frame 2: length 7, field 1 (text) = "hello".
printf '\x00\x00\x00\x00\x07\x00\x00\x00\x0a\x05hello' | "$bin/util-echo" | od -An -tx1
