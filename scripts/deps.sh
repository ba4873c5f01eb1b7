#!/usr/bin/env bash
# Installs the Debian packages the build needs, if any are missing.
# As root it runs apt-get; as anyone else it prints the one command to run and stops.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev
  libbox2d-dev libcurl4-openssl-dev libpugixml-dev libsqlite3-dev nlohmann-json3-dev
  libcairo2-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  openssl python3 xvfb xauth sox
  clang libclang-rt-dev clang-format
  # the desktop package and its checks
  dpkg-dev fakeroot file lintian desktop-file-utils appstream
  # The Android checks: JNI headers, and a code-less package made, signed and verified
  aapt zipalign apksigner android-framework-res openjdk-17-jdk-headless
)

mapfile -t missing < <(bash "$(dirname "$0")/missing-packages.sh" "${PACKAGES[@]}")

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run this once, then try again:"
  echo "sudo apt-get -o DPkg::Lock::Timeout=600 install -y ${missing[*]}"
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install holding the package lock is waited for, not failed on.
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
