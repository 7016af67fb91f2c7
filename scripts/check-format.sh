#!/usr/bin/env bash
# Checks that every tracked C and C++ source follows its .clang-format (the top one, or
# geometry/'s), with the formatter the set-up installs: clang-format 14 of Debian 12.
# Another major version lays some lines out differently, so it is refused rather than
# trusted. The fetched third-party sources are not ours and are left out; generated code
# is never tracked (it is written into the build folders).
#
# Fails with the files that differ and the command that formats them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

wanted_major=14
formatter=""
for candidate in "clang-format-$wanted_major" clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then
    formatter=$candidate
    break
  fi
done
if [[ -z "$formatter" ]]; then
  echo "check-format: clang-format $wanted_major is not installed (bash scripts/setup.sh installs it)." >&2
  exit 1
fi
version=$("$formatter" --version)
if [[ ! "$version" =~ version\ $wanted_major\. ]]; then
  echo "check-format: $formatter is \"$version\"; the layout is kept with clang-format $wanted_major" \
    "(Debian 12's, installed by bash scripts/setup.sh)." >&2
  exit 1
fi

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format: not a git checkout, so there is no list of tracked sources; nothing checked." >&2
  exit 0
fi

# --dry-run --Werror reports each file that would change as "<file>:<line>:<col>: error:";
# one report per file is enough to name it.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' ':(exclude)third_party/**' |
  xargs -0 -r -n 40 -P "$(nproc)" "$formatter" --dry-run --Werror --ferror-limit=1 >"$report" 2>&1 ||
  status=$?
mapfile -t misformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$report" |
  sort -u)

if ((${#misformatted[@]})); then
  echo "check-format: ${#misformatted[@]} file(s) do not follow .clang-format:" >&2
  printf '  %s\n' "${misformatted[@]}" >&2
  echo "Format them with:" >&2
  echo "  $formatter -i ${misformatted[*]}" >&2
  exit 1
fi
if ((status != 0)); then
  # The formatter failed for another reason (an unreadable file or style): say what it said.
  cat "$report" >&2
  echo "check-format: $formatter failed (status $status)." >&2
  exit 1
fi
echo "check-format: every tracked C/C++ source follows .clang-format ($version)."
