#!/usr/bin/env bash
# Makes the libraries of the browser build, from nothing on a fresh Debian 12 machine:
# the packages (emscripten, chromium, tcl for SQLite's amalgamation), Debian's own sources of
# SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType, Box2D, pugixml and SQLite, each built for
# WebAssembly into a cached prefix. Emscripten's ports are not used: they download from the
# internet. Prints the prefix on its last line.
#
#   scripts/web/deps.sh            # builds what is missing; a second run does nothing
#   PLUMEROC_WEB_CACHE=DIR ...     # where the prefix lives (default ~/.cache/plumeroc)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The packages and the deb-src entry (kept apart, so that changing them builds nothing anew).
bash "$here/packages.sh"

# The optimiser's JavaScript tools need Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs
# One prefix per version of this script: changing how a library is built builds all anew.
stamp=$(sha256sum "$here/deps.sh" | cut -c1-12)
cache=${PLUMEROC_WEB_CACHE:-$HOME/.cache/plumeroc}
prefix="$cache/web-$stamp"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
work="$cache/web-src-$stamp"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/lib" "$prefix/include"
cd "$work"
log="$work/build.log"
echo "web libraries: building into $prefix (log: $log)" >&2
apt-get -o DPkg::Lock::Timeout=600 source -qq --download-only libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype \
  box2d pugixml sqlite3 >>"$log" 2>&1
for f in libsdl2_*.orig.tar.* libsdl2-image_*.orig.tar.* libsdl2-mixer_*.orig.tar.* \
         libsdl2-ttf_*.orig.tar.* box2d_*.orig.tar.* pugixml_*.orig.tar.*; do
  tar xf "$f"
done
tar xf freetype_*+dfsg.orig.tar.xz
tar xf sqlite3_*.orig.tar.xz

jobs=$(nproc)
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
build() {  # build DIR [cmake args...]
  local dir=$1
  shift
  echo "  $dir" >&2
  emcmake cmake -S "$dir" -B "$dir/build-wasm" "${common[@]}" "$@" >>"$log" 2>&1
  cmake --build "$dir/build-wasm" -j "$jobs" >>"$log" 2>&1
  cmake --install "$dir/build-wasm" >>"$log" 2>&1
}

build SDL2-* -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# Emscripten's sysroot would shadow the SDL2 package just built.
sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
build freetype-* -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Pictures are PNG only, read by the built-in stb decoder and written by the built-in encoder.
img=()
for f in JPG AVIF JXL TIF WEBP GIF LBM PCX PNM QOI SVG TGA XCF XPM XV; do img+=("-DSDL2IMAGE_$f=OFF"); done
build SDL2_image-* "${sdl[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON "${img[@]}"
# Every sound is WAV.
build SDL2_mixer-* "${sdl[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_WAVE=ON
build SDL2_ttf-* "${sdl[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
build box2d-* -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF
build pugixml-*

# SQLite from its amalgamation, single-threaded (the page has one thread).
echo "  sqlite" >&2
sq=$(ls -d sqlite3-*/)
mkdir -p "$sq/amalgamation"
(cd "$sq/amalgamation" && ../configure --disable-tcl >>"$log" 2>&1 && make sqlite3.c >>"$log" 2>&1)
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$sq/amalgamation/sqlite3.c" \
  -o "$work/sqlite3.o" >>"$log" 2>&1
emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$sq/amalgamation/sqlite3.h" "$prefix/include/"

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
