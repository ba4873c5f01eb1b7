#!/usr/bin/env bash
# Builds the browser version (scripts/web/build.sh) and plays it in headless Chromium
# (web/test/browser_test.mjs): scripts/web/test.sh [DIR] [--out SCREENSHOT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
dir=build-web
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then dir=$1; shift; fi
site=$(bash scripts/web/build.sh "$dir" | tail -n 1)
# puppeteer-core drives Debian's Chromium; it never downloads a browser of its own.
export PUPPETEER_SKIP_DOWNLOAD=1
if [ ! -d web/test/node_modules/puppeteer-core ]; then
  (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
fi
node web/test/browser_test.mjs "$site" "$@"
node web/test/two_pages_test.mjs "$site"
