# Install rules and the Debian packages.
#
#   cmake --install build/release --prefix PREFIX            (stripped; CONVOY_INSTALL_STRIP=OFF keeps
#                                                              the debugging information)
#     PREFIX/games/convoy, PREFIX/games/convoy-sim    (CONVOY_INSTALL_GAMESDIR, games by default)
#     PREFIX/share/convoy/                             the assets (found from games/ as ../share/convoy)
#     PREFIX/share/applications/ID.desktop             the menu entry, starting PREFIX/games/convoy
#     PREFIX/share/icons/hicolor/NxN/apps/ID.png       the icon (tools/make_icons.py)
#     PREFIX/share/metainfo/ID.metainfo.xml            the software centres' description
#     PREFIX/share/man/man6/                           convoy(6), convoy-sim(6), made from --help
#     PREFIX/share/doc/convoy/                         copyright, changelog.Debian.gz
#     PREFIX/share/doc/convoy-tools/                   the same, and the designers' documents (docs/)
#   cpack --config build/release/CPackConfig.cmake
#     convoy_VERSION-REVISION_ARCH.deb        the game: component "game", everything above but
#                                             convoy-sim and its documents
#     convoy-tools_VERSION-REVISION_ARCH.deb  component "tools": convoy-sim, convoy-sim(6) and
#                                             docs/, depending on the game's package for the assets
#   both installed under /usr, with the shared libraries' packages found by dpkg-shlibdeps.

# The project's settings for the packages and the metainfo. Empty ones are left out of both.
set(CONVOY_HOMEPAGE "" CACHE STRING
  "The project's web page, named in the metainfo, the copyright file and the packages (empty: none)")
# Build trees configured before there was no web page hold the old stand-in address: drop it.
if(CONVOY_HOMEPAGE STREQUAL "https://convoy.example")
  set(CONVOY_HOMEPAGE "" CACHE STRING "" FORCE)
endif()
set(CONVOY_SCREENSHOT_URL "" CACHE STRING
  "Where the metainfo's screenshot (dist/screenshots/main-menu.png) is published (empty: no screenshot)")
# The application's id (reverse domain name): the name of the desktop entry, the icon and the
# metainfo, as software centres and desktops match them up.
set(CONVOY_APP_ID "example.convoy.Convoy" CACHE STRING "Application id of the desktop entry, icon and metainfo")
set(CONVOY_MAINTAINER "convoy maintainers <maintainers@users.noreply.c-seed-5c9dfa49.example>" CACHE STRING
  "The packages' maintainer, NAME <ADDRESS>")
option(CONVOY_INSTALL_STRIP "cmake --install strips the programs (the build tree keeps the debugging information)" ON)
# The project's licence, as SPDX names it (the metainfo) and as Debian's copyright format does.
set(CONVOY_LICENSE_SPDX "MIT")

# The Debian changelog (dist/debian/changelog) opens with this release: its version must be
# the project's with the package revision, and its date is the release's (metainfo, manual pages).
set(CONVOY_DEBIAN_REVISION 1)
set(CONVOY_PACKAGE_VERSION "${PROJECT_VERSION}-${CONVOY_DEBIAN_REVISION}")
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/debian/changelog CONVOY_CHANGELOG_HEAD LIMIT_COUNT 1)
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/debian/changelog CONVOY_CHANGELOG_TRAILER REGEX "^ -- " LIMIT_COUNT 1)
if(NOT CONVOY_CHANGELOG_HEAD MATCHES "^convoy \\(([^)]+)\\) " OR NOT CMAKE_MATCH_1 STREQUAL CONVOY_PACKAGE_VERSION)
  message(FATAL_ERROR "dist/debian/changelog: the first entry is \"${CONVOY_CHANGELOG_HEAD}\"; the package version "
                      "is ${CONVOY_PACKAGE_VERSION} (project VERSION and CONVOY_DEBIAN_REVISION): add its entry")
endif()
string(REGEX REPLACE "^ -- .*>  " "" CONVOY_RELEASE_STAMP "${CONVOY_CHANGELOG_TRAILER}")
execute_process(COMMAND date -u -d "${CONVOY_RELEASE_STAMP}" +%s OUTPUT_VARIABLE CONVOY_RELEASE_EPOCH
  RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT CONVOY_RELEASE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "dist/debian/changelog: no date in its first entry's closing line \"${CONVOY_CHANGELOG_TRAILER}\"")
endif()
execute_process(COMMAND date -u -d "@${CONVOY_RELEASE_EPOCH}" +%F OUTPUT_VARIABLE CONVOY_RELEASE_DATE
  OUTPUT_STRIP_TRAILING_WHITESPACE)

find_program(CONVOY_GZIP gzip REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(CONVOY_GENERATED_DIST "${CMAKE_BINARY_DIR}/dist")

# [SECTION] Programs. Stripped by default: the install script sets the variable that
# `cmake --install --strip` sets, before the programs are copied.
foreach(component game tools)
  install(CODE "if(NOT CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP ${CONVOY_INSTALL_STRIP})\nendif()"
    COMPONENT ${component})
endforeach()
install(TARGETS convoy RUNTIME DESTINATION ${CONVOY_INSTALL_GAMESDIR} COMPONENT game)
install(TARGETS convoy-sim RUNTIME DESTINATION ${CONVOY_INSTALL_GAMESDIR} COMPONENT tools)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CONVOY_INSTALL_ASSET_DIR} COMPONENT game)

# [SECTION] Menu entry, icons, metainfo. The entry starts the program by its installed path (the
# games folder is not on every PATH), so it is written at install time, when the prefix is known.
configure_file(${CMAKE_SOURCE_DIR}/cmake/ConvoyDesktopEntry.cmake.in ${CONVOY_GENERATED_DIST}/desktop-entry.cmake @ONLY)
install(SCRIPT ${CONVOY_GENERATED_DIST}/desktop-entry.cmake COMPONENT game)
install(FILES ${CONVOY_GENERATED_DIST}/installed/${CONVOY_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)

set(CONVOY_METAINFO_URL "")
if(CONVOY_HOMEPAGE)
  set(CONVOY_METAINFO_URL "\n  <url type=\"homepage\">${CONVOY_HOMEPAGE}</url>")
endif()
# A screenshot needs a web address (appstream refuses a file path); without one there is none.
set(CONVOY_METAINFO_SCREENSHOTS "")
if(CONVOY_SCREENSHOT_URL)
  string(CONCAT CONVOY_METAINFO_SCREENSHOTS "\n  <screenshots>\n    <screenshot type=\"default\">\n"
    "      <caption>The main menu</caption>\n"
    "      <image type=\"source\" width=\"1280\" height=\"720\">${CONVOY_SCREENSHOT_URL}</image>\n"
    "    </screenshot>\n  </screenshots>")
endif()
configure_file(${CMAKE_SOURCE_DIR}/dist/convoy.metainfo.xml.in ${CONVOY_GENERATED_DIST}/${CONVOY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CONVOY_GENERATED_DIST}/${CONVOY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT game)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/hicolor/${size}x${size}/apps/convoy.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${CONVOY_APP_ID}.png COMPONENT game)
endforeach()

# [SECTION] Manual pages, made by tools/gen_manpage.py from each program's --help, with the
# hand-written sections of dist/man/PROGRAM.man (description, controls, files, examples), so
# that every option is in the page by construction. Compressed as the distributions keep them;
# the release's date and gzip -n give the same bytes each time.
set(CONVOY_MAN_NAME_convoy "3D driving game: an army truck carries a squad through a mined campaign")
set(CONVOY_MAN_NAME_convoy-sim "the convoy game headless, for tests, playtest scripts and level checks")
set(CONVOY_MAN_COMPONENT_convoy game)
set(CONVOY_MAN_COMPONENT_convoy-sim tools)
set(CONVOY_MAN_PAGES)
foreach(program convoy convoy-sim)
  set(page ${CONVOY_GENERATED_DIST}/${program}.6)
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_manpage.py --program $<TARGET_FILE:${program}>
            "--name=${CONVOY_MAN_NAME_${program}}" --version=${PROJECT_VERSION} --date=${CONVOY_RELEASE_DATE}
            --sections=${CMAKE_SOURCE_DIR}/dist/man/${program}.man --output=${page}
    COMMAND ${CONVOY_GZIP} -9nkf ${page}
    DEPENDS ${program} ${CMAKE_SOURCE_DIR}/dist/man/${program}.man ${CMAKE_SOURCE_DIR}/tools/gen_manpage.py VERBATIM)
  list(APPEND CONVOY_MAN_PAGES ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT ${CONVOY_MAN_COMPONENT_${program}})
endforeach()
add_custom_target(convoy-man-pages ALL DEPENDS ${CONVOY_MAN_PAGES})

# [SECTION] Documents: each package's copyright (Debian's machine-readable format) and changelog;
# the tools' package also has the designers' and bot authors' documents (every file of docs/:
# components, scene format, tutorial, convoy-sim's timelines and traces, sounds, ads).
set(CONVOY_COPYRIGHT_SOURCE "")
if(CONVOY_HOMEPAGE)
  set(CONVOY_COPYRIGHT_SOURCE "Source: ${CONVOY_HOMEPAGE}\n")
endif()
configure_file(${CMAKE_SOURCE_DIR}/dist/debian/copyright.in ${CONVOY_GENERATED_DIST}/copyright @ONLY)
set(CONVOY_CHANGELOG ${CONVOY_GENERATED_DIST}/changelog.Debian.gz)
add_custom_command(OUTPUT ${CONVOY_CHANGELOG}
  COMMAND ${CONVOY_GZIP} -9nc ${CMAKE_SOURCE_DIR}/dist/debian/changelog > ${CONVOY_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/debian/changelog VERBATIM)
add_custom_target(convoy-changelog ALL DEPENDS ${CONVOY_CHANGELOG})
install(FILES ${CONVOY_GENERATED_DIST}/copyright ${CONVOY_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/convoy
  COMPONENT game)
install(FILES ${CONVOY_GENERATED_DIST}/copyright ${CONVOY_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/convoy-tools
  COMPONENT tools)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/convoy-tools COMPONENT tools)

# [SECTION] The Debian packages: one cpack run makes both.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_PACKAGE_NAME convoy)
set(CPACK_PACKAGE_VENDOR "convoy maintainers")
set(CPACK_PACKAGE_CONTACT "${CONVOY_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CONVOY_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(CONVOY_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CONVOY_HOMEPAGE}")
endif()
# dpkg-shlibdeps adds the packages of the libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The files' dates in the packages are the release's (Debian's SOURCE_DATE_EPOCH, the changelog's
# date), unless the environment names one, so that the same sources give the same .deb bytes.
file(WRITE ${CONVOY_GENERATED_DIST}/cpack-options.cmake
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${CONVOY_RELEASE_EPOCH})\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${CONVOY_GENERATED_DIST}/cpack-options.cmake)

# The first line of each description is its synopsis; the lines after it are wrapped within 80
# columns as they appear in the control file (each is indented by one space there).
set(CPACK_DEBIAN_GAME_PACKAGE_NAME convoy)
string(CONCAT CPACK_DEBIAN_GAME_DESCRIPTION
  "3D driving game: an army truck carries a squad through a mined campaign\n"
  "convoy is a single-player 3D driving game. In its campaign of fifteen\n"
  "levels you drive a military truck to a pick-up point, wait while a squad of\n"
  "five boards, and drive on to the drop-off while avoiding mines and deadly\n"
  "obstacles. Timed tasks, road construction, animal pick-up, parking,\n"
  "checkpoint runs and a race complete the game.\n"
  "\n"
  "This package holds the game and its data. The headless runner for\n"
  "playtest scripts and level checks is in convoy-tools.")
# The UI font is read as a file and the OpenGL library is loaded at run time, so they are named here.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME convoy-tools)
string(CONCAT CPACK_DEBIAN_TOOLS_DESCRIPTION
  "headless runner and level designers' documents for the convoy game\n"
  "convoy-sim runs the convoy game's engine and scenes without a window or\n"
  "sound, at a fixed frame delta, driven by a timeline of inputs, and writes a\n"
  "JSON-lines trace. It checks every scene of a build, drives levels with the\n"
  "autopilot, benchmarks them and prints the component reference: the tool\n"
  "of level designers, playtest bots and tests.\n"
  "\n"
  "The package also holds the designers' and bot authors' documents: the\n"
  "scene format, the component reference, a tutorial, and the timeline and\n"
  "trace formats.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "convoy (= ${CONVOY_PACKAGE_VERSION})")
include(CPack)
