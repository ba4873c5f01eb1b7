#!/usr/bin/env bash
# What of the Android app can be checked without the SDK and NDK, run by CTest:
#   1. every source with an Android branch compiles with -D__ANDROID__ against this machine's SDL
#      headers and the JDK's JNI (syntax only), so that code never rots unseen;
#   2. the manifest, resources, launcher icons and every asset are packaged by Debian's aapt
#      against android-framework-res into an APK without code, aligned by zipalign, signed with a
#      throwaway key by apksigner, verified, and its badging checked.
#   scripts/android/check.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$2
source "$(dirname "$0")/common.sh"
root=$android_root
rm -rf "$work"
mkdir -p "$work"
fail() { echo "android check: $*" >&2; exit 1; }

# 1. Syntax of the Android branches.
jdk=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
[ -f "$jdk/include/jni.h" ] || jdk=$(ls -d /usr/lib/jvm/java-*-openjdk-* 2>/dev/null | head -1)
[ -f "$jdk/include/jni.h" ] || fail "no JDK with jni.h (openjdk-17-jdk-headless)"
# The files with an Android branch, and those built only for Android.
mapfile -t sources < <(cd "$root" && { grep -rl --include='*.cpp' '__ANDROID__' src; ls src/runtime/sdl/Android*.cpp; } | sort -u)
[ ${#sources[@]} -ge 4 ] || fail "only ${#sources[@]} sources with an Android branch found"
flags=(-std=c++20 -fsyntax-only -D__ANDROID__ -I"$root/src" -I"$build/generated"
  -I"$jdk/include" -I"$jdk/include/linux" $(pkg-config --cflags sdl2 SDL2_mixer SDL2_image SDL2_ttf libcurl))
for f in "${sources[@]}"; do
  c++ "${flags[@]}" "$root/$f" || fail "$f does not compile for Android"
done
echo "android check: ${#sources[@]} sources with an Android branch compile: ${sources[*]}"

# 2. A code-less APK of the app's manifest, resources, icons and assets.
pkg=$(prop applicationId) min=$(prop minSdk) target=$(prop targetSdk)
framework=/usr/share/android-framework-res/framework-res.apk
[ -f "$framework" ] || fail "no $framework (android-framework-res)"
res=$work/res
cp -r "$root/android/app/src/main/res" "$res"
make_icons "$build/tools/artgen/artgen" "$res"
# What Gradle's manifest merger adds: the package, the version and the SDK levels.
sed -e "s|<manifest |<manifest package=\"$pkg\" android:versionCode=\"$(version_code)\" android:versionName=\"$(game_version)\" |" \
    -e "s|\${applicationId}|$pkg|g" \
    -e "s|<application|<uses-sdk android:minSdkVersion=\"$min\" android:targetSdkVersion=\"$target\" />\n    <application|" \
    "$root/android/app/src/main/AndroidManifest.xml" >"$work/AndroidManifest.xml"
aapt package -f -M "$work/AndroidManifest.xml" -S "$res" -A "$build/assets" -I "$framework" \
  -F "$work/unaligned.apk" >"$work/aapt.log" 2>&1 || { cat "$work/aapt.log" >&2; fail "aapt could not package the app"; }
zipalign -f -p 4 "$work/unaligned.apk" "$work/aligned.apk"
keytool -genkeypair -keystore "$work/throwaway.jks" -storepass throwaway -keypass throwaway \
  -alias throwaway -dname CN=throwaway -keyalg RSA -keysize 2048 -validity 2 >/dev/null 2>&1 ||
  fail "keytool could not make a throwaway key"
apksigner sign --ks "$work/throwaway.jks" --ks-pass pass:throwaway --key-pass pass:throwaway \
  --out "$work/plumeroc-code-less.apk" "$work/aligned.apk"
apksigner verify "$work/plumeroc-code-less.apk" || fail "apksigner verify failed"
zipalign -c -p 4 "$work/plumeroc-code-less.apk" || fail "not aligned"

badging=$(aapt dump badging "$work/plumeroc-code-less.apk")
expect() { grep -qF -- "$1" <<<"$badging" || { echo "$badging" >&2; fail "badging lacks: $1"; }; }
expect "package: name='$pkg' versionCode='$(version_code)' versionName='$(game_version)'"
expect "sdkVersion:'$min'"
expect "targetSdkVersion:'$target'"
expect "application-label:'Plumeroc'"
expect "launchable-activity: name='$pkg.PlumerocActivity'"
expect "uses-permission: name='android.permission.INTERNET'"
expect "uses-permission: name='android.permission.REQUEST_INSTALL_PACKAGES'"
expect "android.hardware.screen.landscape"
for d in mdpi hdpi xhdpi xxhdpi xxxhdpi; do expect "mipmap-$d"; done
if grep -qE "permission: name='android.permission.(READ|WRITE)_EXTERNAL_STORAGE'" <<<"$badging"; then
  fail "asks for storage permission"
fi
# Every asset is in the package, under its own name.
listing=$(aapt list "$work/plumeroc-code-less.apk")
count=0
for a in "$build"/assets/*; do
  grep -qx "assets/$(basename "$a")" <<<"$listing" || fail "asset $(basename "$a") not packaged"
  count=$((count + 1))
done
echo "android check: packaged, aligned, signed and verified: $pkg $(game_version), $count assets, SDK $min..$target"
