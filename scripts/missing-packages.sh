#!/usr/bin/env bash
# Prints, one a line, those of the Debian packages named that are not installed: one dpkg-query
# for the lot, so on a machine that has everything the check takes a moment and changes nothing.
#
#   scripts/missing-packages.sh PACKAGE...
set -euo pipefail
[ $# -gt 0 ] || exit 0
# Packages dpkg has never heard of are left out of its answer (and complained of on stderr).
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null |
  awk '$1 == "ii" { sub(/:.*/, "", $2); print $2 }' || true)
for p in "$@"; do
  grep -qxF -- "$p" <<<"$installed" || echo "$p"
done
