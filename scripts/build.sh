#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh [DIR] [extra cmake args...]
# Extra arguments are applied also to a tree that is already configured (CMake keeps them in
# the cache from then on); the generator is chosen only when the tree is first made.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
if [ ! -f "$dir/CMakeCache.txt" ]; then
  gen=()
  command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  cmake -S . -B "$dir" "${gen[@]}" "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$dir" "$@"
fi
cmake --build "$dir" -j "$(nproc)"
