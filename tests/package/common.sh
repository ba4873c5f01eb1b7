# Shared by the package tests: a temporary folder, a fresh home in it, and a headless play of
# an installed executable checked for a running level and no missing resource.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/plumeroc-package-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CACHE_HOME="$tmp/home/.cache"
mkdir -p "$HOME"
unset PLUMEROC_ASSETS

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# From the intro to a running level, drawn into a screenshot with the debug overlay (its text
# needs the font), then the state.
script="$tmp/play.txt"
printf '%s\n' "ticks 5" "level 0" "scene 4" "ticks 60" "screenshot $tmp/shot.png" state quit >"$script"

# play EXE FROM: runs the driver script from folder FROM with the default assets lookup.
play() {
  local exe=$1 from=$2 out err
  rm -f "$tmp/shot.png"
  out=$(cd "$from" && "$exe" --headless --debug --data-dir "$tmp/data" --documents-dir "$tmp/docs" \
    --script "$script" 2>"$tmp/stderr") || fail "$exe from $from exited $?: $(cat "$tmp/stderr")"
  err=$(cat "$tmp/stderr")
  grep -q '"scene":4' <<<"$out" || fail "$exe from $from did not reach the level run: $out"
  grep -q '"run":{' <<<"$out" || fail "$exe from $from has no running level: $out"
  [ -s "$tmp/shot.png" ] || fail "$exe from $from made no screenshot"
  if grep -q "missing resource\|passing over\|cannot open font" <<<"$err"; then
    fail "$exe from $from: $err"
  fi
  echo "ok: $exe plays from $from"
}
