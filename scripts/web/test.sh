#!/usr/bin/env bash
# Builds the browser version (scripts/web/build.sh) and plays it in headless Chromium through
# puppeteer-core: the desktop-sized walk (web/test/browser_test.mjs) and the phone's
# (web/test/phone_test.mjs: touch, portrait and landscape, the service worker, offline, an
# update, which needs a second build that differs in one asset: DIR/site-next).
#   scripts/web/test.sh [DIR] [--out SCREENSHOT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
dir=build-web
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then dir=$1; shift; fi
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac
# The update's build first (one asset more), then the build under test, in the same folder.
PLUMEROC_WEB_NOTE="the next build" bash scripts/web/build.sh "$dir" >/dev/null
rm -rf "$dir/site-next"
cp -r "$dir/site" "$dir/site-next"
site=$(bash scripts/web/build.sh "$dir" | tail -n 1)
# puppeteer-core drives Debian's Chromium; it never downloads a browser of its own.
export PUPPETEER_SKIP_DOWNLOAD=1
if [ ! -d web/test/node_modules/puppeteer-core ]; then
  (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
fi
status=0
node web/test/browser_test.mjs "$site" "$@" || status=1
node web/test/phone_test.mjs "$site" "$dir/site-next" "$@" || status=1
node web/test/two_pages_test.mjs "$site" || status=1
exit $status
