#!/usr/bin/env bash
# Builds the game's libraries for one Android ABI with the NDK, from Debian 12's sources (the
# versions the desktop and the page use), into PREFIX/ABI. Every archive is checked against its
# pinned SHA-256 (pins.sh); a mismatch removes the file and stops with one line.
#   scripts/android/deps.sh NDK ABI PREFIX
# The sources come from the machine's own Debian mirror (its apt configuration), or
# PLUMEROC_DEBIAN_MIRROR; the downloads are kept in PLUMEROC_ANDROID_CACHE.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pins.sh"
ndk=$1 abi=$2 prefix=$3/$2
api=$(sed -n 's/^minSdk=//p' "$here/../../android/plumeroc.properties")
cache=${PLUMEROC_ANDROID_CACHE:-$HOME/.cache/plumeroc/android}
[ -f "$prefix/.complete" ] && exit 0
source "$here/common.sh"
mirror=$(debian_mirror) || { echo "android deps: no Debian mirror: set PLUMEROC_DEBIAN_MIRROR" >&2; exit 1; }

fetch_checked() {  # URL FILE SHA256
  local url=$1 file=$2 sum=$3
  if [ ! -f "$file" ] || [ "$(sha256sum "$file" | cut -d' ' -f1)" != "$sum" ]; then
    curl -fsSL --retry 3 -o "$file.part" "$url" || { echo "android deps: cannot fetch $url" >&2; exit 1; }
    mv "$file.part" "$file"
  fi
  if [ "$(sha256sum "$file" | cut -d' ' -f1)" != "$sum" ]; then
    rm -f "$file"
    echo "android deps: $(basename "$file") does not match its pinned SHA-256 $sum; removed" >&2
    exit 1
  fi
}

mkdir -p "$cache" "$prefix/lib" "$prefix/include"
work=$cache/src-$abi
rm -rf "$work"
mkdir -p "$work"
for entry in "${DEBIAN_SOURCES[@]}"; do
  read -r _ path sum <<<"$entry"
  file=$cache/$(basename "$path")
  fetch_checked "$mirror/pool/main/$path" "$file" "$sum"
  tar xf "$file" -C "$work"
done
cd "$work"
log=$work/build.log
echo "android deps: $abi into $prefix (log: $log)" >&2

toolchain=$ndk/build/cmake/android.toolchain.cmake
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
        -DANDROID_ABI="$abi" -DANDROID_PLATFORM="android-$api" -DANDROID_STL=c++_shared
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
build() {  # build DIR [cmake args...]
  local dir=$1
  shift
  echo "  $dir" >&2
  cmake -S "$dir" -B "$dir/build-$abi" "${common[@]}" "$@" >>"$log" 2>&1
  cmake --build "$dir/build-$abi" -j "$(nproc)" >>"$log" 2>&1
  cmake --install "$dir/build-$abi" >>"$log" 2>&1
}

# SDL itself is shared: SDL's activity loads libSDL2.so before the game.
build SDL2-* -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
# libpng on the NDK's zlib, so clip strips stream row by row as on the desktop.
build libpng-* -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build freetype-* -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
img=()
for f in JPG AVIF JXL TIF WEBP GIF LBM PCX PNM QOI SVG TGA XCF XPM XV; do img+=("-DSDL2IMAGE_$f=OFF"); done
build SDL2_image-* "${sdl[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON "${img[@]}"
# SDL_mixer is shared: the game opens it with an audio device. Every sound is WAV.
build SDL2_mixer-* "${sdl[@]}" -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON
build SDL2_ttf-* "${sdl[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
build box2d-* -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF
build pugixml-*

# SQLite from its amalgamation (made with the host's tcl and compiler, compiled with the NDK's).
echo "  sqlite" >&2
host=$(ls -d "$ndk"/toolchains/llvm/prebuilt/*/ | head -1)
case "$abi" in arm64-v8a) triple=aarch64-linux-android ;; x86_64) triple=x86_64-linux-android ;;
  *) echo "android deps: no compiler triple for $abi" >&2; exit 1 ;; esac
cc="$host/bin/$triple$api-clang"
sq=$(ls -d sqlite3-*/ sqlite-*/ 2>/dev/null | head -1)
mkdir -p "$sq/amalgamation"
(cd "$sq/amalgamation" && ../configure --disable-tcl >>"$log" 2>&1 && make sqlite3.c >>"$log" 2>&1)
"$cc" -O2 -fPIC -DSQLITE_OMIT_LOAD_EXTENSION -c "$sq/amalgamation/sqlite3.c" -o sqlite3.o >>"$log" 2>&1
"$host/bin/llvm-ar" rcs "$prefix/lib/libsqlite3.a" sqlite3.o
cp "$sq/amalgamation/sqlite3.h" "$prefix/include/"

# OpenSSL for libcurl's TLS; the certificates are the system's (the game hands them over).
echo "  openssl" >&2
case "$abi" in arm64-v8a) target=android-arm64 ;; x86_64) target=android-x86_64 ;; esac
(cd openssl-*/ && PATH="$host/bin:$PATH" ANDROID_NDK_ROOT="$ndk" ./Configure "$target" \
  -D__ANDROID_API__="$api" no-shared no-tests no-engine --prefix="$prefix" --libdir=lib >>"$log" 2>&1 &&
  PATH="$host/bin:$PATH" make -j "$(nproc)" >>"$log" 2>&1 && make install_sw >>"$log" 2>&1)
build curl-* -DCURL_USE_OPENSSL=ON -DOPENSSL_ROOT_DIR="$prefix" -DBUILD_CURL_EXE=OFF \
  -DHTTP_ONLY=ON -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DCURL_ZLIB=ON -DENABLE_MANUAL=OFF \
  -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DBUILD_TESTING=OFF

touch "$prefix/.complete"
rm -rf "$work"
