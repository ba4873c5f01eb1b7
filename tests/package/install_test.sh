#!/usr/bin/env bash
# cmake --install into a temporary prefix: the executable in games/ (or bin/) finds the assets
# in share/plumeroc from its own place, started from / and from $HOME; without them it names
# the places searched in one line and exits 1, even when the current folder holds assets.
#
#   install_test.sh BUILD VERSION
source "$(dirname "$0")/common.sh"
build=$1 version=$2
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in games/plumeroc share/plumeroc/MC_IntroMovie.clip share/plumeroc/Logo.png \
  share/applications/plumeroc.desktop share/icons/hicolor/scalable/apps/plumeroc.svg \
  share/metainfo/example.korim.plumeroc.metainfo.xml share/doc/plumeroc/copyright; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for s in 48 64 128 256 512; do
  [ -f "$prefix/share/icons/hicolor/${s}x$s/apps/plumeroc.png" ] || fail "no ${s}px icon"
done
grep -q "release version=\"$version\"" "$prefix/share/metainfo/example.korim.plumeroc.metainfo.xml" ||
  fail "the metainfo's release is not $version"
[ "$("$prefix/games/plumeroc" --version)" = "plumeroc $version" ] || fail "--version"
# The menu entry starts the installed executable wherever the prefix is, and validates.
entry="$prefix/share/applications/plumeroc.desktop"
grep -qx "Exec=$prefix/games/plumeroc" "$entry" || fail "the entry's Exec: $(grep Exec "$entry")"
if command -v desktop-file-validate >/dev/null 2>&1; then
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
fi

play "$prefix/games/plumeroc" /
play "$prefix/games/plumeroc" "$HOME"
mkdir -p "$prefix/bin"
cp "$prefix/games/plumeroc" "$prefix/bin/plumeroc"
play "$prefix/bin/plumeroc" /

# No assets where the executable looks; the current folder holds some, and is not searched.
mv "$prefix/share/plumeroc" "$tmp/assets"
mkdir -p "$tmp/cwd/share"
cp -r "$tmp/assets" "$tmp/cwd/assets"
cp -r "$tmp/assets" "$tmp/cwd/share/plumeroc"
code=0
(cd "$tmp/cwd/share" && "$prefix/games/plumeroc" --headless --script "$script" \
  >"$tmp/out" 2>"$tmp/err") || code=$?
[ "$code" -eq 1 ] || fail "no assets: exit $code, not 1"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "no assets: not one line: $(cat "$tmp/err")"
grep -q "no assets folder found; looked in:.*$prefix/share/plumeroc (no such folder)" "$tmp/err" ||
  fail "no assets: $(cat "$tmp/err")"
[ ! -s "$tmp/out" ] || fail "no assets: it played: $(cat "$tmp/out")"
# --assets-dir points it at them.
(cd / && "$prefix/games/plumeroc" --assets-dir "$tmp/assets" --headless --data-dir "$tmp/data" \
  --script "$script" | grep -q '"scene":4') || fail "--assets-dir"
echo "ok: no assets is one line and exit 1; --assets-dir finds them"
