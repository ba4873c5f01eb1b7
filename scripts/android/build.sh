#!/usr/bin/env bash
# Builds a debug APK for arm64-v8a and x86_64 with one command, on a machine with the Android
# SDK (ANDROID_HOME or ANDROID_SDK_ROOT) and an NDK in it (or ANDROID_NDK_HOME). Elsewhere it
# stops at once with one line naming what is missing.
#   scripts/android/build.sh            # -> build-android/plumeroc-debug.apk
# The host build makes the assets and the launcher icons; scripts/android/deps.sh builds the
# libraries per ABI; SDL's Java classes come from SDL's release archive, each checked against
# its pinned sum; Gradle's distribution is pinned too, and its own downloads are checked against
# android/gradle/verification-metadata.xml.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/pins.sh"
source "$here/common.sh"
missing() { echo "android build: $*" >&2; exit 1; }

sdk=${ANDROID_HOME:-${ANDROID_SDK_ROOT:-}}
[ -n "$sdk" ] && [ -d "$sdk" ] || missing "no Android SDK: set ANDROID_HOME (or ANDROID_SDK_ROOT) to the SDK's folder"
ndk=${ANDROID_NDK_HOME:-$(ls -d "$sdk"/ndk/*/ 2>/dev/null | sort -V | tail -1 || true)}
ndk=${ndk%/}
[ -n "$ndk" ] && [ -f "$ndk/build/cmake/android.toolchain.cmake" ] || missing "no NDK: install one with sdkmanager \"ndk;26.1.10909125\" or set ANDROID_NDK_HOME"
command -v java >/dev/null || missing "no Java (JDK 17) on PATH"
for tool in curl unzip tar cmake ninja tclsh; do command -v $tool >/dev/null || missing "no $tool on PATH"; done
debian_mirror >/dev/null || missing "no Debian mirror in this machine's apt configuration: set PLUMEROC_DEBIAN_MIRROR"
[ -n "$SDL_RELEASE_URL" ] || [ -f "${PLUMEROC_ANDROID_CACHE:-$HOME/.cache/plumeroc/android}/SDL2-$SDL_VERSION.tar.gz" ] ||
  missing "set PLUMEROC_SDL_RELEASE_URL to where SDL2-$SDL_VERSION.tar.gz can be fetched (SDL's release page)"
metadata=$root/android/gradle/verification-metadata.xml
if [ ! -f "$metadata" ] && [ "${PLUMEROC_WRITE_VERIFICATION:-}" != 1 ]; then
  missing "no android/gradle/verification-metadata.xml: make it once on a trusted machine with PLUMEROC_WRITE_VERIFICATION=1, review and commit it"
fi

out=$root/build-android
gen=$out/generated
cache=${PLUMEROC_ANDROID_CACHE:-$HOME/.cache/plumeroc/android}
mkdir -p "$out" "$cache"

# 1. The host build: assets and the art tool for the icons.
bash "$root/scripts/build.sh" "$root/build" >/dev/null
rm -rf "$gen"
mkdir -p "$gen/assets" "$gen/res" "$gen/sdl-java/org/libsdl/app" "$gen/jniLibs"
cp "$root"/build/assets/* "$gen/assets/"
make_icons "$root/build/tools/artgen/artgen" "$gen/res"

# 2. SDL's Java classes, each checked.
sdl_tar=$cache/SDL2-$SDL_VERSION.tar.gz
[ -f "$sdl_tar" ] || curl -fsSL --retry 3 -o "$sdl_tar" "$SDL_RELEASE_URL" || missing "cannot fetch $SDL_RELEASE_URL"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tar xzf "$sdl_tar" -C "$tmp" "SDL2-$SDL_VERSION/android-project/app/src/main/java/org/libsdl/app"
for entry in "${SDL_JAVA[@]}"; do
  read -r file sum <<<"$entry"
  src=$tmp/SDL2-$SDL_VERSION/android-project/app/src/main/java/org/libsdl/app/$file
  if [ "$(sha256sum "$src" | cut -d' ' -f1)" != "$sum" ]; then
    rm -f "$sdl_tar"
    missing "SDL's $file does not match its pinned SHA-256 $sum; the archive was removed"
  fi
  cp "$src" "$gen/sdl-java/org/libsdl/app/"
done

# 3. The libraries per ABI, and the shared ones beside the game in the package.
IFS=, read -r -a abis <<<"$(prop abis)"
for abi in "${abis[@]}"; do
  bash "$here/deps.sh" "$ndk" "$abi" "$cache/prefix"
  mkdir -p "$gen/jniLibs/$abi"
  cp "$cache/prefix/$abi/lib/libSDL2.so" "$cache/prefix/$abi/lib/libSDL2_mixer.so" "$gen/jniLibs/$abi/"
done

# 4. Gradle, pinned, then the APK.
gradle_zip=$cache/gradle-$GRADLE_VERSION-bin.zip
if [ ! -f "$gradle_zip" ] || [ "$(sha256sum "$gradle_zip" | cut -d' ' -f1)" != "$GRADLE_SHA256" ]; then
  curl -fsSL --retry 3 -o "$gradle_zip" "$GRADLE_URL" || missing "cannot fetch $GRADLE_URL"
fi
if [ "$(sha256sum "$gradle_zip" | cut -d' ' -f1)" != "$GRADLE_SHA256" ]; then
  rm -f "$gradle_zip"
  missing "gradle-$GRADLE_VERSION-bin.zip does not match its pinned SHA-256; removed"
fi
[ -x "$cache/gradle-$GRADLE_VERSION/bin/gradle" ] || unzip -q -o "$gradle_zip" -d "$cache"
gradle=("$cache/gradle-$GRADLE_VERSION/bin/gradle" -p "$root/android" --no-daemon)
export ANDROID_HOME=$sdk PLUMEROC_ANDROID_GENERATED=$gen PLUMEROC_ANDROID_PREFIX=$cache/prefix
PLUMEROC_NDK_VERSION=$(basename "$ndk")
export PLUMEROC_NDK_VERSION
if [ "${PLUMEROC_WRITE_VERIFICATION:-}" = 1 ]; then
  "${gradle[@]}" --write-verification-metadata sha256 assembleDebug
  echo "android build: wrote $metadata; review it and commit it" >&2
else
  "${gradle[@]}" --dependency-verification strict assembleDebug
fi
cp "$root/android/app/build/outputs/apk/debug/app-debug.apk" "$out/plumeroc-debug.apk"
echo "$out/plumeroc-debug.apk"
