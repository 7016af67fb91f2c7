#!/usr/bin/env bash
# Fetches the third-party sources that Debian 12 does not package in the form we need,
# checks them against pinned checksums and unpacks them into third_party/ (ignored by
# git), where CMake builds them. Each source has its section in third-party/; a section
# whose files are already in place and match their checksums does no network work, so
# a second run is quick and changes nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for section in "$here"/third-party/clipper.sh "$here"/third-party/sqlcipher.sh; do
  bash "$section"
done
