# The Android build (the NDK's toolchain, run by Gradle from android/app/build.gradle): the
# libraries are those scripts/android/deps.sh built for this ABI into its prefix, given by path
# under the target names the desktop build gets from its packages, so the rest of the build is
# the same. SDL2 and SDL2_mixer are shared libraries (SDL's activity loads libSDL2.so, the game
# opens libSDL2_mixer.so with an audio device); the rest link in statically.
set(PLUMEROC_ANDROID_PREFIX "" CACHE PATH "The prefix scripts/android/deps.sh built (its ABI folder)")
set(_p ${PLUMEROC_ANDROID_PREFIX})
if(_p STREQUAL "" OR NOT EXISTS "${_p}/${ANDROID_ABI}/lib/libSDL2.so")
  message(FATAL_ERROR "PLUMEROC_ANDROID_PREFIX must name the prefix scripts/android/deps.sh built "
    "(no ${_p}/${ANDROID_ABI}/lib/libSDL2.so)")
endif()
set(_p ${_p}/${ANDROID_ABI})

function(plumeroc_android_lib name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_p}/include/SDL2;${_p}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
plumeroc_android_lib(PkgConfig::SDL2 ${_p}/lib/libSDL2.so)
plumeroc_android_lib(PkgConfig::SDL2_IMAGE ${_p}/lib/libSDL2_image.a ${_p}/lib/libpng16.a z ${_p}/lib/libSDL2.so)
plumeroc_android_lib(PkgConfig::SDL2_MIXER)  # opened at run time; its headers come with SDL's
plumeroc_android_lib(PkgConfig::SDL2_TTF ${_p}/lib/libSDL2_ttf.a ${_p}/lib/libfreetype.a ${_p}/lib/libSDL2.so)
plumeroc_android_lib(PNG::PNG ${_p}/lib/libpng16.a z)
plumeroc_android_lib(box2d::box2d ${_p}/lib/libbox2d.a)
plumeroc_android_lib(pugixml::pugixml ${_p}/lib/libpugixml.a)
plumeroc_android_lib(SQLite::SQLite3 ${_p}/lib/libsqlite3.a)
plumeroc_android_lib(CURL::libcurl ${_p}/lib/libcurl.a ${_p}/lib/libssl.a ${_p}/lib/libcrypto.a z)
plumeroc_android_lib(Threads::Threads)  # part of bionic
set(PNG_FOUND TRUE)
set(SDL2_MIXER_INCLUDE_DIRS ${_p}/include/SDL2)

# nlohmann-json is headers only: the host's copy, without the rest of the host's include folder.
find_path(PLUMEROC_JSON_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${PLUMEROC_JSON_DIR}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/host-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/host-include)
