#!/usr/bin/env bash
# Installs what the browser build needs from Debian, if anything is missing: the packages, and a
# deb-src entry for Debian's own sources of the web libraries. Run by scripts/web/deps.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

PACKAGES=(emscripten chromium tcl xz-utils dpkg-dev)
mapfile -t missing < <(bash "$here/../missing-packages.sh" "${PACKAGES[@]}")
# Node.js with npm may come from elsewhere on the machine; Debian's when there is none.
command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
# The source packages come from the machine's own Debian source (its mirror or proxy): a
# deb-src entry for the same address and suite, written once (apt-source.sh).
srcs=/etc/apt/sources.list.d/plumeroc-src.sources
want=$(bash "$here/apt-source.sh")
have=$(cat "$srcs" 2>/dev/null || true)
if [ ${#missing[@]} -gt 0 ] || [ "$have" != "$want" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    if [ ${#missing[@]} -eq 0 ] && [ -n "$have" ]; then
      echo "web libraries: $srcs differs from the machine's Debian source; run once as root to renew it" >&2
    else
      echo "The web build needs root once (packages and a deb-src entry): sudo $here/deps.sh" >&2
      exit 1
    fi
  else
    [ "$have" = "$want" ] || printf '%s\n' "$want" >"$srcs"
    export DEBIAN_FRONTEND=noninteractive
    # Another install holding the package lock is waited for, not failed on.
    apt=(apt-get -o DPkg::Lock::Timeout=600)
    "${apt[@]}" update -qq
    [ ${#missing[@]} -eq 0 ] || "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

