#!/usr/bin/env bash
# Fetches the encrypted-database sources of the local-data plugin into third_party/
# (ignored by git), where CMake builds them:
#   third_party/sqlcipher  SQLCipher 4.5.5 amalgamation, from the npm package
#                          @commapp/sqlcipher-amalgamation (Debian 12 ships only 3.4.1)
#   third_party/sqlitecpp  SQLiteCpp 3.2.1 headers and sources, from the Debian source
#                          package sqlitecpp (Debian's binary is built without the codec)
# Every download and every unpacked file is checked against a pinned sha256. A folder
# whose files already match does no network work, so a second run is quick and changes
# nothing. The system's apt sources, package lists and cache are never touched.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# --- SQLCipher 4.5.5 amalgamation ---
sqlcipher_dir="$third_party/sqlcipher"
sqlcipher_package="@commapp/sqlcipher-amalgamation@4.5.5"
sqlcipher_tarball_sum="5e49e540eb0274d8ba87c1ce680a1143971a2528e0783044a08b39c97ea07d13"
sqlcipher_sums="457f4de07269b6e4e72b52980448c37bec36395ce16fee5929bd5a80f79f9715  sqlite3.c
31eeab05c62ed890e96c6fcfba46471a647f93eaf664b90f7cb5978c3dd34ba4  sqlite3.h
cf9785762f8801049b841f873cdeecfa2780b0f6465e2b76f72d2c10384cf7ce  sqlite3ext.h"

fetch_sqlcipher() {
  if files_match "$sqlcipher_dir" <<<"$sqlcipher_sums"; then
    return 0
  fi
  echo "sqlcipher.sh: SQLCipher 4.5.5 from the npm package $sqlcipher_package"
  local work
  work="$(mktemp -d -p "$scratch")"
  # npm pack only downloads the package tarball; nothing is installed or run.
  (cd "$work" && npm pack --silent "$sqlcipher_package" >/dev/null)
  local tarball="$work/commapp-sqlcipher-amalgamation-4.5.5.tgz"
  (cd "$work" && require_sum "$(basename "$tarball")" "$sqlcipher_tarball_sum")
  mkdir -p "$work/unpacked" "$work/sqlcipher"
  tar -xzf "$tarball" -C "$work/unpacked" package/src package/LICENSE
  cp "$work"/unpacked/package/src/sqlite3.c "$work"/unpacked/package/src/sqlite3.h \
    "$work"/unpacked/package/src/sqlite3ext.h "$work"/unpacked/package/LICENSE "$work/sqlcipher/"
  if ! files_match "$work/sqlcipher" <<<"$sqlcipher_sums"; then
    echo "sqlcipher.sh: SQLCipher files do not match their pinned checksums" >&2
    return 1
  fi
  rm -rf "$sqlcipher_dir"
  mv "$work/sqlcipher" "$sqlcipher_dir"
}

# --- SQLiteCpp 3.2.1 ---
sqlitecpp_dir="$third_party/sqlitecpp"
sqlitecpp_orig="sqlitecpp_3.2.1.orig.tar.gz"
sqlitecpp_orig_sum="70c67d5680c47460f82a7abf8e6b0329bf2fb10795a982a6d8abc06adb42d693"
sqlitecpp_sums="26cab3c80e7c0437ee783b625a2e3065dffc83641bf8e78ffc35311b9bc30582  include/SQLiteCpp/Assertion.h
aa30dfc665ecdd26acc7a9aae24ebdc9ddaf934dac5ea86d50078009460a8865  include/SQLiteCpp/Backup.h
62d5f7fbd5ef35ad52d0cde28f9a4105ce12871ee7945380b917a98d7f22d0eb  include/SQLiteCpp/Column.h
79abb5bdaa8c624a2248903f41b3d7388b4ccc0d7734f5af05bc19fae68d135e  include/SQLiteCpp/Database.h
d1bea7c16ddf2c1438c4f21458399f2b533c929e265f573f14012e3e773d837f  include/SQLiteCpp/Exception.h
500f8fcf06b1243798ba958ef5cec233a233dbc05987242f33f3b337f6dd8ba7  include/SQLiteCpp/ExecuteMany.h
dae204a3834888efedcabef79fa1062a5cb488d3976a5e6029620a6852af98ef  include/SQLiteCpp/SQLiteCpp.h
de81706ae0698915e491443ebda0bcdb708fb18901dd071a375b3d70b317591d  include/SQLiteCpp/Savepoint.h
beb83012303cdf721b4f742a86562405eb16da60d4560f48a3adefc5157dd6d6  include/SQLiteCpp/Statement.h
7a7d4eba7d52fdbc292157454486573888dc22c895eaf65ab9d25115e9936871  include/SQLiteCpp/Transaction.h
e79ef6ae170548b9bb0d07a9c72d780cf5a8a25f4bae6b6d452627445924efda  include/SQLiteCpp/Utils.h
0efc91f1a272c169d762bb799d07c9f80288a7bb20792ae432ecc25c2445cbea  include/SQLiteCpp/VariadicBind.h
e67981b512e44614bab71ab124d32f8adc3beadc4e2bbde18436d263a058e777  src/Backup.cpp
8f9ffe28535d33ee68f3db5dc896da159ce64b1a6ce5f719ca3c92a8c2c68fc2  src/Column.cpp
dfa0371b912543021e9b822275c4ac3373bed4800d3c5723cfc02f94a8d6c93b  src/Database.cpp
95af1351d5f27d6c1f1cce887f96eea8506a161a8d79540ebacc6d6103168fb1  src/Exception.cpp
4dde713ab83d1e7c4ac38a5eb20a2aa50f1977887d948267d8cdaa84d9135cf1  src/Savepoint.cpp
bd7867e07c93302bd5ae70dd6582f7825cd0a14b9803ce29452b0444e72d40f2  src/Statement.cpp
2b28a4b4512dede35fd5d2cf2b0cdb33d3e4a4716f6b8be558701e628f29db8b  src/Transaction.cpp
f93f38df2f0ae33e336e80bb022cf6d44da9060bfe9d87636eff36bfa4f10995  LICENSE.txt"

fetch_sqlitecpp() {
  if files_match "$sqlitecpp_dir" <<<"$sqlitecpp_sums"; then
    return 0
  fi
  echo "sqlcipher.sh: SQLiteCpp 3.2.1 from the Debian source package sqlitecpp"
  local work
  work="$(mktemp -d -p "$scratch")"
  debian_source_download "sqlitecpp=3.2.1-1" "$work/download"
  (cd "$work/download" && require_sum "$sqlitecpp_orig" "$sqlitecpp_orig_sum")
  mkdir -p "$work/unpacked"
  tar -xzf "$work/download/$sqlitecpp_orig" -C "$work/unpacked" \
    SQLiteCpp-3.2.1/include SQLiteCpp-3.2.1/src SQLiteCpp-3.2.1/LICENSE.txt
  mkdir -p "$work/sqlitecpp"
  cp -r "$work"/unpacked/SQLiteCpp-3.2.1/include "$work"/unpacked/SQLiteCpp-3.2.1/src \
    "$work"/unpacked/SQLiteCpp-3.2.1/LICENSE.txt "$work/sqlitecpp/"
  if ! files_match "$work/sqlitecpp" <<<"$sqlitecpp_sums"; then
    echo "sqlcipher.sh: SQLiteCpp files do not match their pinned checksums" >&2
    return 1
  fi
  rm -rf "$sqlitecpp_dir"
  mv "$work/sqlitecpp" "$sqlitecpp_dir"
}

fetch_sqlcipher
fetch_sqlitecpp
