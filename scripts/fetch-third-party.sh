#!/usr/bin/env bash
# Fetches the third-party sources that Debian 12 does not package in the form we need,
# checks them against pinned checksums and unpacks them into third_party/ (ignored by
# git), where CMake builds them. Each source has its own section below; a section whose
# files are already in place and match their checksums does no network work, so a
# second run is quick and changes nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
third_party="$top/third_party"
mkdir -p "$third_party"

# Scratch folders of this run, removed however the script ends.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The Debian mirror and release the sources come from; the system's own apt sources and
# package lists are never touched: source lookups use a private list and lists folder.
debian_mirror="http://deb.debian.org/debian"
debian_suite="bookworm"
debian_keyring="/usr/share/keyrings/debian-archive-keyring.gpg"

# True when folder `$1` holds every file of the "sum  name" lines on standard input
# with exactly that sha256.
files_match() {
  local folder="$1"
  [[ -d "$folder" ]] || return 1
  (cd "$folder" && sha256sum --check --status --strict -)
}

# Downloads one Debian source package (without unpacking it) into folder `$2`.
# Runs apt in a throw-away state folder so that the system's sources, lists and cache
# stay as they were.
debian_source_download() {
  local spec="$1" into="$2"
  local state
  state="$(mktemp -d -p "$scratch")"
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
  echo "deb-src [signed-by=$debian_keyring] $debian_mirror $debian_suite main" >"$state/sources.list"
  local -a options=(
    -o "Dir::Etc::SourceList=$state/sources.list"
    -o "Dir::Etc::SourceParts=-"
    -o "Dir::State::Lists=$state/lists"
    -o "Dir::Cache=$state/cache"
    -o "APT::Sandbox::User=root"
  )
  apt-get "${options[@]}" -qq update
  mkdir -p "$into"
  (cd "$into" && apt-get "${options[@]}" -qq source --download-only "$spec")
}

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

# --- Sources that keep their section in a script of their own ---
for section in "$here"/third-party/*.sh; do
  [[ -e "$section" ]] && bash "$section"
done
