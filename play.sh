#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
bash scripts/build.sh build
exec ./build/plumeroc "$@"
