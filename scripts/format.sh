#!/usr/bin/env bash
# Formats the C++ sources with the committed .clang-format, or checks that they are (--check).
#   scripts/format.sh           # rewrites every file that is not formatted
#   scripts/format.sh --check   # lists them and fails; the test command runs this
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tests tools bench fuzz cmake -type f \
  \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) 2>/dev/null | sort)
if [ "${1:-}" = "--check" ]; then
  if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    echo "Not formatted (run scripts/format.sh):"
    printf '%s\n' "$out" | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u | sed 's/^/  /'
    exit 1
  fi
  echo "${#files[@]} files formatted"
else
  clang-format -i "${files[@]}"
fi
