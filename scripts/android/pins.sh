# shellcheck shell=bash
# Every archive the Android build fetches, pinned by version and SHA-256. The Debian sources are
# Debian 12's (the versions the desktop and web builds use); their sums are those of Debian's
# signed .dsc files. SDL's Java classes come from SDL's own release archive of the same version
# as Debian's SDL2, which leaves them out: each class used is checked by its own sum (the same
# files as SDL's release-2.26.5 tag).

# name  file  sha256
DEBIAN_SOURCES=(
  "libsdl2       libs/libsdl2/libsdl2_2.26.5+dfsg.orig.tar.gz              b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3"
  "libsdl2-image libs/libsdl2-image/libsdl2-image_2.6.3+dfsg.orig.tar.gz  6ab05c624f6c7a5d2701e36d6b16079be8c6445fca29f6f0a85eb8e746b4b3d6"
  "libsdl2-mixer libs/libsdl2-mixer/libsdl2-mixer_2.6.2+dfsg.orig.tar.xz  648d9545a92a4839b5edecc775d54608516bc8963d609a8d2193df94518ca072"
  "libsdl2-ttf   libs/libsdl2-ttf/libsdl2-ttf_2.20.1+dfsg.orig.tar.xz     89a5712f569ef3444b3388561eaa3cfa2ddfe2551c3146efac774a88c2e2e8af"
  "freetype      f/freetype/freetype_2.12.1+dfsg.orig.tar.xz              7dedb6b9adf331559daea614a83b8de42a753e685ec8e1c4bdb4529eb880b0d1"
  "box2d         b/box2d/box2d_2.4.1.orig.tar.gz                          d6b4650ff897ee1ead27cf77a5933ea197cbeef6705638dd181adc2e816b23c2"
  "pugixml       p/pugixml/pugixml_1.13.orig.tar.gz                       5c5ad5d7caeb791420408042a7d88c2c6180781bf218feca259fd9d840a888e1"
  "sqlite3       s/sqlite3/sqlite3_3.40.1.orig.tar.xz                     aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655"
  "libpng1.6     libp/libpng1.6/libpng1.6_1.6.39.orig.tar.gz              a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
  "openssl       o/openssl/openssl_3.0.20.orig.tar.gz                     c80a01dfc70ece4dc21168932c37739042d404d46ccc81a5986dd75314ecda6f"
  "curl          c/curl/curl_7.88.1.orig.tar.gz                           cdb38b72e36bc5d33d5b8810f8018ece1baa29a8f215b4495e495ded82bbf3c7"
)

SDL_VERSION=2.26.5
# Where SDL's release archive SDL2-$SDL_VERSION.tar.gz is fetched from is the machine's to say:
# PLUMEROC_SDL_RELEASE_URL (the README names SDL's own release page).
SDL_RELEASE_URL=${PLUMEROC_SDL_RELEASE_URL:-}
# The classes under android-project/app/src/main/java/org/libsdl/app/ in that archive.
SDL_JAVA=(
  "HIDDevice.java                   e9d8b4edbf3821e366836c30c3f4746d915a5a765938181edae854b12cd975e9"
  "HIDDeviceBLESteamController.java 0e14e6b42b933584fd57f0a5587449b11471e4b8ff32f432aaa347f9790e8631"
  "HIDDeviceManager.java            0b571eb0a49fb3a01505b5066b2e8d7aafa257cf1fa5393fca42a22bc5960cda"
  "HIDDeviceUSB.java                a7107eab8cc1a298881b7dd16a68757fd84ac113ce8eb85e63e09b4885ce320f"
  "SDL.java                         50ae7a731a3440a56ad55f102532f60ca808ccc08b1234a7ad0e694b8a978644"
  "SDLActivity.java                 f89bac7a5abb01b64705514b3d9c84849713696d9f77c1003a39f0a17ca1e691"
  "SDLAudioManager.java             8fdaca7a124553dd358aab4887344d5d0d5de830001b0d5c02000b886e1cb937"
  "SDLControllerManager.java        88efa0131edc6566bed15b39239ffa0306124bdaeb078841f6485261fc9a5422"
  "SDLSurface.java                  0c6fbdd942db85873758367ff1744fe5ce6ad64a981842af0a5e752e4a569fe8"
)

# The distribution's address and sum are the wrapper's (one place); PLUMEROC_GRADLE_URL points
# the download elsewhere, the sum still holds.
_wrapper=$(dirname "${BASH_SOURCE[0]}")/../../android/gradle/wrapper/gradle-wrapper.properties
GRADLE_URL=${PLUMEROC_GRADLE_URL:-$(sed -n 's/^distributionUrl=//p' "$_wrapper" | sed 's/\\:/:/g')}
GRADLE_SHA256=$(sed -n 's/^distributionSha256Sum=//p' "$_wrapper")
GRADLE_VERSION=$(sed -n 's/^distributionUrl=.*gradle-\([0-9.]*\)-bin\.zip$/\1/p' "$_wrapper")
