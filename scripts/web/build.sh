#!/usr/bin/env bash
# Makes the browser version from nothing: the web libraries (scripts/web/deps.sh), the assets
# (the native build's artgen and soundgen), then the game for WebAssembly into DIR/site:
# index.html, plumeroc.js, plumeroc.wasm and plumeroc.data. Serve that folder and open it.
#
#   scripts/web/build.sh [DIR]      # DIR defaults to build-web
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

# Configured every time: the prefix moves when deps.sh changes.
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLUMEROC_TESTS=OFF \
  -DPLUMEROC_BENCH=OFF -DPLUMEROC_WEB_PREFIX="$prefix" -DPLUMEROC_WEB_ASSETS="$root/build/assets" \
  >/dev/null
cmake --build "$dir" -j "$jobs"
echo "$dir/site"
