# Installing and packaging: the game, the terminal player and the sample stories share one program
# folder, where the programs look for stories; launchers on the PATH, a desktop entry and the
# icon make it a desktop program. Packaged as a .deb with CPack.
set(ZT_PROGRAM_DIR lib/zanytales)
set(ZT_LAUNCHER_DIR ${CMAKE_BINARY_DIR}/launchers)
file(MAKE_DIRECTORY ${ZT_LAUNCHER_DIR})

# bin/NAME is a relative link into the program folder, so the installed tree can move as a whole
# and each program still finds the stories beside its real self.
function(zt_install_launched_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${ZT_PROGRAM_DIR})
  file(CREATE_LINK ../${ZT_PROGRAM_DIR}/${target} ${ZT_LAUNCHER_DIR}/${target} SYMBOLIC)
  install(FILES ${ZT_LAUNCHER_DIR}/${target} DESTINATION bin)
endfunction()

zt_install_launched_program(zanytales-cli)
install(FILES ${ZT_STORY_FILES} DESTINATION ${ZT_PROGRAM_DIR})

if(TARGET zanytales)
  zt_install_launched_program(zanytales)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/install/zanytales.desktop
          DESTINATION share/applications)
  # The desktop shows the same icon as the main window's title bar.
  install(FILES ${CMAKE_SOURCE_DIR}/windows/pictures/icon.svg
          DESTINATION share/icons/hicolor/scalable/apps RENAME zanytales.svg)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zanytales)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_CONTACT Quorvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "word game: fill in the missing words blind, then read the story")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Each story asks for its missing words one at a time without showing the story; the finished "
  "story then reads back with the answers in place. Includes a terminal player and sample "
  "stories; new .ZTB story files go in /usr/lib/zanytales.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER Quorvane)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps adds what the programs link against; the Qt runtime is also named outright, with
# the platform plugins that Qt loads at run time and that no link records.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(ZT_QT_RUNTIME libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6printsupport6)
list(TRANSFORM ZT_QT_RUNTIME APPEND " (>= 6.4)")
list(APPEND ZT_QT_RUNTIME qt6-qpa-plugins)
# The windows are laid out for Liberation Sans's widths; other fonts only shrink to fit.
list(APPEND ZT_QT_RUNTIME fonts-liberation)
list(JOIN ZT_QT_RUNTIME ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
