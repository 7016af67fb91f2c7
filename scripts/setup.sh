#!/usr/bin/env bash
# Installs every Debian package the project needs that the machine lacks.
# Run as root on Debian 12; a second run with nothing missing changes nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/apt-get-waiting.sh"
# Two set-ups at once (two clones, or the test command beside the demo) take turns: they
# would install the same packages, and in one clone fill the same third_party/ folder.
exec 9>/tmp/brivex-setup.lock
flock 9

mapfile -t wanted < <(grep -Ev '^\s*(#|$)' "$here/debian-packages.txt")
missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

# The SQLCipher amalgamation comes from the npm registry. Machines that carry their own
# Node.js build already have npm, and Debian's npm package would fight it.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_get_waiting update
  apt_get_waiting install -y --no-install-recommends "${missing[@]}"
fi

# The locale tests prove that numbers never follow the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

if [[ -x "$here/fetch-third-party.sh" ]]; then
  "$here/fetch-third-party.sh"
fi
