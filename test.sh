#!/usr/bin/env bash
# Installs what is missing, builds into build/, runs every test; then the same tests again in an
# AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/); then each fuzz target for
# about 20 s (clang, ASan + UBSan, build-fuzz/), all at once.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
jobs=$(nproc)

bash scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

bash scripts/build.sh build-asan -DPLUMEROC_SANITIZE=ON -DPLUMEROC_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

bash fuzz/run.sh 20

# The browser version: built for WebAssembly and played in headless Chromium.
bash scripts/web/test.sh
