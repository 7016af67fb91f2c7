# Shared by the third-party fetch sections: where sources go, how a folder is checked
# against pinned checksums, and how a Debian source package is downloaded without
# touching the system's apt sources, package lists or cache. Sourced, not run.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/../.." && pwd)"
third_party="$top/third_party"
mkdir -p "$third_party"

# Scratch folders of this run, removed however the script ends.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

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

# Checks one downloaded file against its pinned sum.
require_sum() {
  local file="$1" sum="$2"
  if ! echo "$sum  $file" | sha256sum --check --status --strict -; then
    echo "fetch-third-party: $file does not match its pinned checksum" >&2
    return 1
  fi
}

# Downloads one Debian source package (without unpacking it) into folder `$2`.
# Runs apt in a throw-away state folder so that the system's sources, lists and cache
# stay as they were.
debian_source_download() {
  local package="$1" into="$2"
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
  (cd "$into" && apt-get "${options[@]}" -qq source --download-only "$package")
}
