# Included by tests/CMakeLists.txt: the installed tree, the Debian package, and the desktop
# entry and metainfo checked by the freedesktop and AppStream validators.
if(NOT TARGET plumeroc OR NOT DEFINED PLUMEROC_METAINFO)
  return()
endif()
set(_here ${CMAKE_CURRENT_SOURCE_DIR}/package)

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry
    COMMAND ${DESKTOP_FILE_VALIDATE} ${PLUMEROC_DESKTOP_ENTRY})
  # The validator says what is wrong but exits 0 on hints: any output is a finding.
  set_tests_properties(desktop_entry PROPERTIES FAIL_REGULAR_EXPRESSION ".")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  add_test(NAME metainfo COMMAND ${APPSTREAMCLI} validate --no-net --explain ${PLUMEROC_METAINFO})
endif()

add_test(NAME install_tree
  COMMAND bash ${_here}/install_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_DEB AND DPKG_SHLIBDEPS)
  add_test(NAME deb_package
    COMMAND bash ${_here}/deb_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(deb_package PROPERTIES TIMEOUT 300)
endif()

add_test(NAME apt_source COMMAND bash ${_here}/apt_source_test.sh ${CMAKE_SOURCE_DIR})
