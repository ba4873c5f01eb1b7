#!/usr/bin/env bash
# Makes the browser version from nothing: the web libraries (scripts/web/deps.sh, built for
# size), the assets (the native build's artgen and soundgen, then the page's smaller copy:
# scripts/web/assets.py), the game for WebAssembly (built for speed), and the site
# (scripts/web/site.py) into DIR/site: index.html, sw.js, manifest.webmanifest, icons/,
# plumeroc.js, plumeroc.wasm and plumeroc.data. Serve that folder (see the README) and open it.
#
#   scripts/web/build.sh [DIR]      # DIR defaults to build-web
#   PLUMEROC_WEB_NOTE=TEXT ...      # one more asset, build.txt (a build that differs in an asset)
#   PLUMEROC_WEB_BUILD_TYPE=MinSizeRel  # the game built for size too (default Release: it starts
#                                   # about a fifth sooner for 60 KB more on the wire)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
dir=${1:-build-web}
# An absolute DIR stays as given; a relative one is under the repository.
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6

prefix=$(bash scripts/web/deps.sh | tail -n 1)
export NODE_PATH=/usr/share/nodejs  # the optimiser's JavaScript tools need acorn

# The pictures and sounds are made by the native tools.
bash scripts/deps.sh
if [ ! -f build/CMakeCache.txt ]; then
  gen=()
  command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  cmake -S . -B build "${gen[@]}" >/dev/null
fi
cmake --build build --target assets -j "$jobs"

# The page's copy: Ogg Vorbis sounds (their loops checked), quantised pictures, the font subset.
mkdir -p "$dir"
/usr/bin/python3 scripts/web/assets.py build/assets "$dir/assets" --chars-from src build/assets \
  --note "${PLUMEROC_WEB_NOTE:-}" 2> >(grep -v "FFTM NOT subset" >&2)

# Configured every time: the prefix moves when deps.sh changes.
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${PLUMEROC_WEB_BUILD_TYPE:-Release} -DPLUMEROC_TESTS=OFF \
  -DPLUMEROC_BENCH=OFF -DPLUMEROC_WEB_PREFIX="$prefix" -DPLUMEROC_WEB_ASSETS="$dir/assets" \
  >/dev/null
cmake --build "$dir" -j "$jobs"
# The icons come from the art tool (a plain placeholder if it cannot draw them).
/usr/bin/python3 scripts/web/site.py "$dir/site" --web web --artgen build/tools/artgen/artgen
echo "$dir/site"
