# Install rules and the Debian package.
#
#   cmake --install build/release --prefix PREFIX
#     PREFIX/bin/convoy, PREFIX/bin/convoy-sim
#     PREFIX/share/convoy/                        the assets (found from bin/ as ../share/convoy)
#     PREFIX/share/applications/ID.desktop        the menu entry
#     PREFIX/share/icons/hicolor/NxN/apps/ID.png  the icon (tools/make_icons.py)
#     PREFIX/share/metainfo/ID.metainfo.xml       the software centres' description
#     PREFIX/share/man/man6/                      convoy(6), convoy-sim(6)
#   cpack -G DEB --config build/release/CPackConfig.cmake
#     convoy_VERSION_ARCH.deb, installed under /usr, with the shared libraries' packages found by
#     dpkg-shlibdeps and the UI font as its dependencies.

set(CONVOY_HOMEPAGE "https://convoy.example" CACHE STRING
  "The project's web page, named in the metainfo (with its screenshot) and the package")
set(CONVOY_SCREENSHOT_URL "" CACHE STRING
  "Where the metainfo's screenshot (dist/screenshots/main-menu.png) is published; empty: under CONVOY_HOMEPAGE")
if(NOT CONVOY_SCREENSHOT_URL)
  set(CONVOY_SCREENSHOT_URL "${CONVOY_HOMEPAGE}/screenshots/main-menu.png")
endif()
# The application's id (reverse domain name of the web page): the name of the desktop entry, the
# icon and the metainfo, as software centres and desktops match them up.
set(CONVOY_APP_ID "example.convoy.Convoy" CACHE STRING "Application id of the desktop entry, icon and metainfo")
set(CONVOY_CONTACT "convoy maintainers <maintainers@users.noreply.c-seed-5c9dfa49.example>")
# The date of the release that project(VERSION) names, for the metainfo.
set(CONVOY_RELEASE_DATE "2026-12-24")

install(TARGETS convoy convoy-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CONVOY_INSTALL_ASSET_DIR})

configure_file(${CMAKE_SOURCE_DIR}/dist/convoy.desktop.in ${CMAKE_BINARY_DIR}/dist/${CONVOY_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${CONVOY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/dist/convoy.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${CONVOY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${CONVOY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/hicolor/${size}x${size}/apps/convoy.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${CONVOY_APP_ID}.png)
endforeach()

# Manual pages, compressed as the distributions keep them (-n: no time stamp, same bytes each time).
find_program(CONVOY_GZIP gzip REQUIRED)
set(CONVOY_MAN_PAGES)
foreach(page convoy.6 convoy-sim.6)
  set(out ${CMAKE_BINARY_DIR}/dist/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CONVOY_GZIP} -9nc ${CMAKE_SOURCE_DIR}/dist/man/${page} > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/man/${page} VERBATIM)
  list(APPEND CONVOY_MAN_PAGES ${out})
endforeach()
add_custom_target(convoy-man-pages ALL DEPENDS ${CONVOY_MAN_PAGES})
install(FILES ${CONVOY_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME convoy)
set(CPACK_PACKAGE_VENDOR "convoy maintainers")
set(CPACK_PACKAGE_CONTACT "${CONVOY_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D driving game: an army truck carries a squad through a mined campaign")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "convoy is a single-player 3D driving game. In its campaign of fifteen levels you drive a\n"
  "military truck to a pick-up point, wait while a squad of five boards, and drive on to the\n"
  "drop-off while avoiding mines and deadly obstacles. Timed tasks, road construction, animal\n"
  "pick-up, parking, checkpoint runs and a race complete the game.\n"
  "\n"
  "The package holds the desktop game, convoy, and its headless runner, convoy-sim, for\n"
  "playtest scripts and level checks.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CONVOY_HOMEPAGE}")
# dpkg-shlibdeps adds the packages of the libraries the programs link; the UI font is read as a
# file and the OpenGL library is loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
