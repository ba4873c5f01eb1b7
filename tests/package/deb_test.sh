#!/usr/bin/env bash
# cpack -G DEB: the package's name, fields, dependencies and file places; unpacked with
# dpkg-deb -x, its game plays headless from / with no assets folder named; lintian, where it is
# installed, finds no error or warning.
#
#   deb_test.sh BUILD VERSION
source "$(dirname "$0")/common.sh"
build=$1 version=$2
arch=$(dpkg --print-architecture)
(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || fail "cpack: $(cat "$tmp/cpack.log")"
deb="$tmp/out/plumeroc_${version}_$arch.deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$tmp/out")"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 \
  libcurl4 libsqlite3-0 libpugixml1v5 libbox2d2 fonts-dejavu-core; do
  grep -qE "(^|, )$d( |,|$)" <<<"$depends" || fail "Depends lacks $d: $depends"
done

dpkg-deb -x "$deb" "$tmp/root"
r="$tmp/root/usr"
for f in games/plumeroc share/plumeroc/MC_IntroMovie.clip share/applications/plumeroc.desktop \
  share/metainfo/example.korim.plumeroc.metainfo.xml share/icons/hicolor/scalable/apps/plumeroc.svg \
  share/doc/plumeroc/copyright share/doc/plumeroc/changelog.gz share/man/man6/plumeroc.6.gz; do
  [ -f "$r/$f" ] || fail "not in the package: /usr/$f"
done
for s in 48 64 128 256 512; do
  file "$r/share/icons/hicolor/${s}x$s/apps/plumeroc.png" | grep -q "PNG image data, $s x $s" ||
    fail "the ${s}px icon: $(file "$r/share/icons/hicolor/${s}x$s/apps/plumeroc.png")"
done
grep -q "MIT License" "$r/share/doc/plumeroc/copyright" || fail "copyright"
if [ -e "$r/share/plumeroc/DejaVuSans.ttf" ] || [ -L "$r/share/plumeroc/DejaVuSans.ttf" ]; then
  grep -q "DejaVu" "$r/share/doc/plumeroc/copyright" || fail "the copyright file lacks the font's licence"
fi
grep -qx "Exec=/usr/games/plumeroc" "$r/share/applications/plumeroc.desktop" ||
  fail "the entry's Exec: $(grep Exec "$r/share/applications/plumeroc.desktop")"
if file "$r/games/plumeroc" | grep -q "not stripped"; then fail "the executable is not stripped"; fi

# The package's font may be a link to Debian's copy (fonts-dejavu-core, a dependency); the
# unpacked tree finds it where an installed system has it.
if [ -L "$r/share/plumeroc/DejaVuSans.ttf" ]; then
  mkdir -p "$r/share/fonts/truetype"
  ln -s /usr/share/fonts/truetype/dejavu "$r/share/fonts/truetype/dejavu"
  [ -f "$r/share/plumeroc/DejaVuSans.ttf" ] || fail "the font link leads nowhere"
fi
play "$r/games/plumeroc" /

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$tmp/lintian.log")"
  echo "ok: lintian"
else
  echo "lintian is not installed: not run"
fi
echo "ok: $(basename "$deb"), $(stat -c %s "$deb") bytes"
