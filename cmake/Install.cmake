# Installing the game (cmake --install BUILD --prefix P) and its Debian package (cpack -G DEB).
#
#   P/games/plumeroc (or P/bin with -DPLUMEROC_INSTALL_BINDIR=bin)   the executable
#   P/share/plumeroc/                                              the assets
#   P/share/applications/plumeroc.desktop                          the menu entry
#   P/share/icons/hicolor/{48x48,...,512x512,scalable}/apps/        the icon
#   P/share/metainfo/ID.metainfo.xml                               the software centre's entry
#   P/share/doc/plumeroc/{copyright,changelog.gz}, P/share/man/man6/plumeroc.6.gz
#
# The executable finds the assets from its own place (src/runtime/AssetsFolder.hpp), so the
# installed tree works wherever P is.

set(PLUMEROC_INSTALL_BINDIR games CACHE STRING "Where the executable is installed, under the prefix")
set(PLUMEROC_APPSTREAM_ID example.korim.plumeroc)
set(PLUMEROC_MAINTAINER "The Plumeroc team <plumeroc@korim.example>")
set(_pkg ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_pkg})

# The release's date, in the changelog's form too.
execute_process(COMMAND date -u -R -d "${PLUMEROC_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE PLUMEROC_RELEASE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE _date_rc)
if(NOT _date_rc EQUAL 0)
  message(FATAL_ERROR "PLUMEROC_RELEASE_DATE is not a date: ${PLUMEROC_RELEASE_DATE}")
endif()
set(PLUMEROC_METAINFO ${_pkg}/${PLUMEROC_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/plumeroc.metainfo.xml.in ${PLUMEROC_METAINFO} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/plumeroc.6.in ${_pkg}/plumeroc.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${_pkg}/changelog @ONLY)

# Debian wants the manual page and the changelog compressed, and the same bytes every build.
foreach(f plumeroc.6 changelog)
  add_custom_command(OUTPUT ${_pkg}/${f}.gz
    COMMAND gzip -9nc ${_pkg}/${f} > ${_pkg}/${f}.gz
    DEPENDS ${_pkg}/${f} VERBATIM)
  list(APPEND _gz ${_pkg}/${f}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${_gz})

# Screenshots by the headless driver, for a software centre once the project has a public home
# page to serve them from (the metainfo lists none until then).
set(_shots ${CMAKE_BINARY_DIR}/screenshots)
add_custom_command(OUTPUT ${_shots}/title.png ${_shots}/levels.png ${_shots}/run.png
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shots}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_shots}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:plumeroc> --headless
    --assets-dir ${PLUMEROC_ASSETS_DIR} --data-dir ${_shots}/.data --documents-dir ${_shots}/.docs
    --script ${CMAKE_SOURCE_DIR}/packaging/screenshots.txt
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shots}/.data ${_shots}/.docs
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS plumeroc ${CMAKE_SOURCE_DIR}/packaging/screenshots.txt
  COMMENT "Screenshots into ${_shots}" VERBATIM)
add_custom_target(screenshots ALL DEPENDS ${_shots}/title.png ${_shots}/levels.png ${_shots}/run.png)
add_dependencies(screenshots assets)

install(TARGETS plumeroc RUNTIME DESTINATION ${PLUMEROC_INSTALL_BINDIR})
install(DIRECTORY ${PLUMEROC_ASSETS_DIR}/ DESTINATION share/plumeroc PATTERN "*.tmp" EXCLUDE)
# A font shipped in the assets that Debian already has (DejaVu) becomes, under /usr, a relative
# link to Debian's copy: one font on the system, and the package depends on fonts-dejavu-core.
install(CODE [[
  if(CMAKE_INSTALL_PREFIX MATCHES "(^|/)usr$")
    file(GLOB _fonts "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/plumeroc/*.ttf")
    foreach(_f ${_fonts})
      get_filename_component(_n "${_f}" NAME)
      set(_debian /usr/share/fonts/truetype/dejavu/${_n})
      if(EXISTS "${_debian}" AND NOT IS_SYMLINK "${_f}")
        file(SHA256 "${_f}" _a)
        file(SHA256 "${_debian}" _b)
        if(_a STREQUAL _b)
          file(REMOVE "${_f}")
          file(CREATE_LINK ../fonts/truetype/dejavu/${_n} "${_f}" SYMBOLIC)
        endif()
      endif()
    endforeach()
  endif()
]])
# The menu entry starts the executable by its full installed path: /usr/games is not on every
# PATH (root's), and PREFIX/games or ~/.local/bin often on none. A path that would need quoting
# leaves the plain name to PATH.
# The build tree's copy (for the validator), for the configured prefix.
set(PLUMEROC_DESKTOP_ENTRY ${_pkg}/plumeroc.desktop)
set(PLUMEROC_EXEC ${CMAKE_INSTALL_PREFIX}/${PLUMEROC_INSTALL_BINDIR}/plumeroc)
configure_file(${CMAKE_SOURCE_DIR}/packaging/plumeroc.desktop.in ${PLUMEROC_DESKTOP_ENTRY} @ONLY)
# The installed one, for the prefix it is installed under.
install(CODE "set(_plumeroc_entry_in \"${CMAKE_SOURCE_DIR}/packaging/plumeroc.desktop.in\")
  set(_plumeroc_bindir \"${PLUMEROC_INSTALL_BINDIR}\")")
install(CODE [[
  set(_exec "${CMAKE_INSTALL_PREFIX}/${_plumeroc_bindir}/plumeroc")
  if(NOT _exec MATCHES "^[A-Za-z0-9/._+-]+$")
    set(_exec plumeroc)
  endif()
  set(PLUMEROC_EXEC "${_exec}")
  set(_out "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/plumeroc.desktop")
  message(STATUS "Installing: ${_out}")
  configure_file("${_plumeroc_entry_in}" "${_out}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_out}")
]])
foreach(size ${PLUMEROC_ICON_SIZES})
  install(FILES ${PLUMEROC_ICONS_DIR}/plumeroc-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME plumeroc.png)
endforeach()
install(FILES ${PLUMEROC_ICONS_DIR}/plumeroc.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PLUMEROC_METAINFO} DESTINATION share/metainfo)
# The copyright file: LICENSE, then the licence of each font the assets carry (NAME-LICENSE.txt).
install(CODE "set(_plumeroc_license \"${CMAKE_SOURCE_DIR}/LICENSE\")
  set(_plumeroc_assets \"${PLUMEROC_ASSETS_DIR}\")")
install(CODE [[
  file(READ "${_plumeroc_license}" _text)
  file(GLOB _font_licences "${_plumeroc_assets}/*-LICENSE.txt")
  foreach(_l ${_font_licences})
    get_filename_component(_n "${_l}" NAME)
    string(REPLACE "-LICENSE.txt" "" _font "${_n}")
    file(READ "${_l}" _lt)
    string(APPEND _text "\n-----\n\nThe font ${CMAKE_INSTALL_PREFIX}/share/plumeroc/${_font}.ttf comes under this licence:\n\n${_lt}")
  endforeach()
  set(_out "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/doc/plumeroc/copyright")
  message(STATUS "Installing: ${_out}")
  file(WRITE "${_out}" "${_text}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_out}")
]])
install(FILES ${_pkg}/changelog.gz DESTINATION share/doc/plumeroc)
install(FILES ${_pkg}/plumeroc.6.gz DESTINATION share/man/man6)

# The Debian package: plumeroc_VERSION_ARCH.deb. Library dependencies are worked out from the
# executable by dpkg-shlibdeps; SDL_mixer (opened only when sound starts) and the text font
# (read from its Debian path) are named here, since no link records them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plumeroc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PLUMEROC_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "one-touch side-scroller with a plumed bird
Hold and the bird climbs, let go and it falls. Plumeroc scrolls three
levels of ground, boxes and pickups beneath it, with timed skills, feather
bursts on real physics, a coin shop and saved progress.")
include(CPack)
