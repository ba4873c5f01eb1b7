#!/usr/bin/env bash
# The browser build's deb-src entry is made from the machine's own Debian source: its mirror or
# proxy address, components and keyring, for this release's suite; commented, deb-src,
# disabled and other suites' entries are passed over; none at all is one line and exit 1.
#
#   apt_source_test.sh SOURCE_DIR
set -euo pipefail
script="$1/scripts/web/apt-source.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/plumeroc-apt-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
n=0
# check NAME EXPECTED: the entry made from the files already written into $tmp/NAME.
check() {
  local got
  got=$(APT_DIR="$tmp/$1" SUITE=bookworm bash "$script") || fail "$1: exit $?"
  [ "$got" = "$2" ] || fail "$1: got
$got
expected
$2"
  n=$((n + 1))
}
mk() { mkdir -p "$(dirname "$tmp/$1")" && cat >"$tmp/$1"; }

mk list/sources.list <<'X'
# deb http://commented.example/debian bookworm main
deb-src http://src-only.example/debian bookworm main
deb http://security.debian.org/debian-security bookworm-security main
  deb [arch=amd64 signed-by=/etc/apt/keyrings/mirror.gpg] http://mirror.lan:8080/debian bookworm main contrib # local
X
check list "Types: deb-src
URIs: http://mirror.lan:8080/debian
Suites: bookworm
Components: main contrib
Signed-By: /etc/apt/keyrings/mirror.gpg"

mk spaced/sources.list.d/a.list <<'X'
deb [ signed-by=/k.gpg ] http://spaced.lan/debian bookworm main
X
check spaced "Types: deb-src
URIs: http://spaced.lan/debian
Suites: bookworm
Components: main
Signed-By: /k.gpg"

mk deb822/sources.list.d/debian.sources <<'X'
Types: deb
URIs: http://disabled.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb-src
URIs: http://src.example/debian
Suites: bookworm
Components: main

# a proxy in front of the mirror
Types: deb
URIs: http://proxy.lan:3142/debian http://second.example/debian
Suites: bookworm bookworm-updates
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 xyz
 -----END PGP PUBLIC KEY BLOCK-----
X
# our own entry is never the model for itself
mk deb822/sources.list.d/plumeroc-src.sources <<'X'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
X
check deb822 "Types: deb-src
URIs: http://proxy.lan:3142/debian
Suites: bookworm
Components: main non-free-firmware"

mk none/sources.list <<'X'
deb http://old.example/debian bullseye main
X
code=0
APT_DIR="$tmp/none" SUITE=bookworm bash "$script" >"$tmp/out" 2>"$tmp/err" || code=$?
[ "$code" -eq 1 ] || fail "none: exit $code"
[ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q "no 'deb' entry for bookworm" "$tmp/err" ||
  fail "none: $(cat "$tmp/err")"
[ ! -s "$tmp/out" ] || fail "none: printed $(cat "$tmp/out")"
echo "ok: $((n + 1)) source layouts"
