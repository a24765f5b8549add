# Installing and packaging: the game, the terminal player and the sample stories share one program
# folder, where the programs look for stories; launchers in games/, manual pages, a desktop entry
# and the icon make it a desktop program, and its AppStream entry lists it in software centres.
# Each language's catalogue is installed by po/.
# Packaged as a lintian-clean .deb with CPack.
set(ZT_PROGRAM_DIR lib/zanytales)
set(ZT_DOC_DIR share/doc/zanytales)
set(ZT_LAUNCHER_DIR ${CMAKE_BINARY_DIR}/launchers)
file(MAKE_DIRECTORY ${ZT_LAUNCHER_DIR})

# games/NAME is a relative link into the program folder, so the installed tree can move as a
# whole and each program still finds the stories beside its real self.
function(zt_install_launched_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${ZT_PROGRAM_DIR})
  file(CREATE_LINK ../${ZT_PROGRAM_DIR}/${target} ${ZT_LAUNCHER_DIR}/${target} SYMBOLIC)
  install(FILES ${ZT_LAUNCHER_DIR}/${target} DESTINATION games)
  install(FILES ${ZT_MAN_DIR}/${target}.6.gz DESTINATION share/man/man6)
endfunction()

zt_install_launched_program(zanytales-cli)
if(TARGET zanytales-party)
  zt_install_launched_program(zanytales-party)
endif()
zt_install_stories(${ZT_PROGRAM_DIR})

if(TARGET zanytales)
  zt_install_launched_program(zanytales)
  # Software centres find the game through its AppStream entry, which names the desktop entry
  # by the same id.
  include(${CMAKE_CURRENT_LIST_DIR}/AppStream.cmake)
  # A placeholder on the reserved .invalid domain, like the maintainer address below: the project
  # has no public address yet. The component id is that domain reversed.
  set(ZT_HOMEPAGE https://quorvane.invalid/zanytales)
  set(ZT_APPSTREAM_ID invalid.quorvane.zanytales)
  set(ZT_CHANGELOG_SOURCE ${CMAKE_SOURCE_DIR}/packaging/changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZT_CHANGELOG_SOURCE})
  zt_appstream_releases(${ZT_CHANGELOG_SOURCE} ${PROJECT_VERSION} ZT_APPSTREAM_RELEASES error)
  if(NOT "${error}" STREQUAL "")
    message(FATAL_ERROR "packaging/changelog: ${error}")
  endif()
  # Both entries are written in English and get each language's words at build time; msgfmt
  # reads the AppStream file's texts by the rules of Debian's appstream package.
  find_file(ZT_METAINFO_RULES metainfo.its PATHS /usr/share/gettext/its NO_DEFAULT_PATH)
  if(NOT ZT_METAINFO_RULES)
    message(FATAL_ERROR "the AppStream file's translation rules are missing: install appstream")
  endif()
  set(ZT_METAINFO ${CMAKE_BINARY_DIR}/${ZT_APPSTREAM_ID}.metainfo.xml)
  set(untranslated_metainfo ${CMAKE_BINARY_DIR}/english/${ZT_APPSTREAM_ID}.metainfo.xml)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/install/metainfo.xml.in ${untranslated_metainfo} @ONLY)
  zt_translated_entry(xml ${untranslated_metainfo} ${ZT_METAINFO})
  install(FILES ${ZT_METAINFO} DESTINATION share/metainfo)
  set(ZT_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/${ZT_APPSTREAM_ID}.desktop)
  zt_translated_entry(desktop ${CMAKE_CURRENT_LIST_DIR}/install/${ZT_APPSTREAM_ID}.desktop.in
                      ${ZT_DESKTOP_ENTRY})
  install(FILES ${ZT_DESKTOP_ENTRY} DESTINATION share/applications)
  # The desktop shows the same icon as the main window's title bar.
  install(FILES ${CMAKE_SOURCE_DIR}/windows/pictures/icon.svg
          DESTINATION share/icons/hicolor/scalable/apps RENAME zanytales.svg)
endif()

# The licence and the change history, where Debian keeps them for every package.
set(ZT_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${ZT_CHANGELOG}
  COMMAND sh -c "gzip -9 -n < '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${ZT_CHANGELOG}'"
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(zt_changelog ALL DEPENDS ${ZT_CHANGELOG})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${ZT_CHANGELOG} DESTINATION ${ZT_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zanytales)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quorvane)
# A placeholder on the reserved .invalid domain: the project has no public address yet.
set(CPACK_PACKAGE_CONTACT "Quorvane <packages@quorvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "word game: fill in the missing words blind, then read the story")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Each story asks for its missing words one at a time without showing the\n"
    "story; the finished story then reads back with the answers in place.\n"
    "Includes the desktop game, a terminal player with a JSON scripting\n"
    "interface, and sample stories. Players add their own .ZTB story files to\n"
    "~/.local/share/zanytales/stories.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps adds each library the programs link against, once; named here is only what no
# link records: the platform plugins that Qt loads at run time, and the fonts of the layout (the
# windows are laid out for Liberation Sans's widths; other fonts only shrink to fit).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# Read aloud speaks through Qt's speech-dispatcher engine and an espeak-ng voice; without them the
# game still plays and its Read aloud says what to install. Qt's own translations word its print
# dialog in the player's language; without them it is English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-speech-speechd-plugin, speech-dispatcher, speech-dispatcher-espeak-ng, espeak-ng, qt6-translations-l10n")
include(CPack)
