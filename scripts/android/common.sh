# shellcheck shell=bash
# Shared by the Android scripts: the app's properties, the generated resources and the version.
android_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
prop() { sed -n "s/^$1=//p" "$android_root/android/plumeroc.properties"; }
game_version() {
  sed -n 's/^project(Plumeroc VERSION \([0-9.]*\).*/\1/p' "$android_root/CMakeLists.txt"
}
version_code() {
  local IFS=.
  read -r major minor patch <<<"$(game_version)"
  echo $((major * 10000 + minor * 100 + patch))
}
# Draws the launcher icons with the host build's art tool into RES/mipmap-*/ic_launcher.png.
make_icons() {
  local artgen=$1 res=$2 dir size
  while read -r dir size; do
    case "$dir" in '#'* | '') continue ;; esac
    mkdir -p "$res/$dir"
    "$artgen" --icon "$size" "$res/$dir/ic_launcher.png" >/dev/null
  done <"$android_root/scripts/android/icon-sizes.txt"
}
# The Debian mirror the sources come from: PLUMEROC_DEBIAN_MIRROR, else the machine's own apt
# configuration; fails when neither names one.
debian_mirror() {
  local m=${PLUMEROC_DEBIAN_MIRROR:-}
  [ -n "$m" ] || m=$(grep -rhoE 'https?://[^ ]+/debian/?' /etc/apt/sources.list /etc/apt/sources.list.d 2>/dev/null | head -1 || true)
  [ -n "$m" ] || return 1
  echo "${m%/}"
}
