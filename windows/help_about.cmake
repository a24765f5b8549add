# The help windows, the About window and story printing, with their pictures; and the tool that
# renders their screenshots for the documentation.
set(ZT_HELP_ABOUT_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(zt_help_windows STATIC
  ${ZT_HELP_ABOUT_DIR}/about_window.cpp ${ZT_HELP_ABOUT_DIR}/about_window.h
  ${ZT_HELP_ABOUT_DIR}/help_layout.cpp ${ZT_HELP_ABOUT_DIR}/help_layout.h
  ${ZT_HELP_ABOUT_DIR}/help_windows.cpp ${ZT_HELP_ABOUT_DIR}/help_windows.h
  ${ZT_HELP_ABOUT_DIR}/story_printer.cpp ${ZT_HELP_ABOUT_DIR}/story_printer.h)
qt_add_resources(zt_help_windows help_about_pictures
  PREFIX /zanytales
  BASE ${ZT_HELP_ABOUT_DIR}/pictures
  FILES ${ZT_HELP_ABOUT_DIR}/pictures/quorvane-logo.svg)
target_link_libraries(zt_help_windows PUBLIC Qt6::Widgets Qt6::Svg Qt6::PrintSupport zt_catalogue)

add_executable(zt-help-screenshots ${ZT_HELP_ABOUT_DIR}/help_screenshots.cpp)
target_link_libraries(zt-help-screenshots PRIVATE zt_help_windows)
