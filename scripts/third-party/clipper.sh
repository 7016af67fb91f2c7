#!/usr/bin/env bash
# Clipper 6.4.2, the polygon clipping and offsetting of the path-operation plugin's
# vector fills: clipper.cpp and clipper.hpp from the Debian source package
# libpolyclipping, into third_party/clipper.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# --- Clipper 6.4.2 (polygon clipping and offsetting of the vector fills) ---
clipper_dir="$third_party/clipper"
clipper_sums="5c642a3668311701f72572443aa42c1a981edb037298efc015166d9d90be0755  clipper.cpp
734eba9dc9d399089b2b467017074bd24728a1b9e64c7429e827806ed10e54cc  clipper.hpp"

fetch_clipper() {
  if files_match "$clipper_dir" <<<"$clipper_sums"; then
    return 0
  fi
  echo "fetch-third-party: Clipper 6.4.2 from the Debian source package libpolyclipping"
  local work
  work="$(mktemp -d -p "$scratch")"
  debian_source_download "libpolyclipping=6.4.2-7" "$work/download"
  mkdir -p "$work/unpacked"
  tar -xjf "$work/download/libpolyclipping_6.4.2.orig.tar.bz2" -C "$work/unpacked" \
    --wildcards '*/cpp/clipper.cpp' '*/cpp/clipper.hpp'
  mkdir -p "$work/clipper"
  cp "$work"/unpacked/*/cpp/clipper.cpp "$work"/unpacked/*/cpp/clipper.hpp "$work/clipper/"
  if ! files_match "$work/clipper" <<<"$clipper_sums"; then
    echo "fetch-third-party: Clipper files do not match their pinned checksums" >&2
    return 1
  fi
  rm -rf "$clipper_dir"
  mv "$work/clipper" "$clipper_dir"
}

fetch_clipper
