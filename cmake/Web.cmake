# The browser build (emcmake): the libraries are the archives scripts/web/deps.sh built into its
# prefix, given by path under the target names the desktop build gets from its packages, so the
# rest of the build is the same. Linking them by path matters: -lSDL2_mixer and friends would
# silently pull in emscripten's own ports, which download from the internet.
set(PLUMEROC_WEB_PREFIX "" CACHE PATH "The prefix scripts/web/deps.sh printed")
if(NOT EXISTS "${PLUMEROC_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "PLUMEROC_WEB_PREFIX must name the prefix scripts/web/deps.sh built")
endif()
set(_p ${PLUMEROC_WEB_PREFIX})

function(plumeroc_web_lib name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_p}/include/SDL2;${_p}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
plumeroc_web_lib(PkgConfig::SDL2 ${_p}/lib/libSDL2.a)
plumeroc_web_lib(PkgConfig::SDL2_IMAGE ${_p}/lib/libSDL2_image.a ${_p}/lib/libSDL2.a)
plumeroc_web_lib(PkgConfig::SDL2_MIXER ${_p}/lib/libSDL2_mixer.a ${_p}/lib/libSDL2.a)
plumeroc_web_lib(PkgConfig::SDL2_TTF ${_p}/lib/libSDL2_ttf.a ${_p}/lib/libfreetype.a ${_p}/lib/libSDL2.a)
plumeroc_web_lib(box2d::box2d ${_p}/lib/libbox2d.a)
plumeroc_web_lib(pugixml::pugixml ${_p}/lib/libpugixml.a)
plumeroc_web_lib(SQLite::SQLite3 ${_p}/lib/libsqlite3.a)
plumeroc_web_lib(Threads::Threads)  # one thread: the page's
plumeroc_web_lib(CURL::libcurl)     # downloads go through the browser's fetch instead

# nlohmann-json is headers only: the host's copy, without the rest of the host's include folder.
find_path(PLUMEROC_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${PLUMEROC_JSON_DIR}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/host-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/host-include)

# The game throws and catches in a few places (bad input); keep that working in the browser,
# with WebAssembly's own exceptions (smaller and faster than emulating them in JavaScript).
add_compile_options(-fwasm-exceptions
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/charconv_float.hpp")
add_link_options(-fwasm-exceptions)

# The page's copy of the assets (scripts/web/assets.py: Ogg sounds, small pictures, the font
# subset), preloaded into the page's file system.
set(PLUMEROC_WEB_ASSETS "${CMAKE_BINARY_DIR}/assets" CACHE PATH
  "The page's assets folder, made by scripts/web/assets.py")
