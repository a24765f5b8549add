# The help windows.
set(ZT_HELP_ABOUT_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(zt_help_windows STATIC
  ${ZT_HELP_ABOUT_DIR}/help_layout.cpp ${ZT_HELP_ABOUT_DIR}/help_layout.h
  ${ZT_HELP_ABOUT_DIR}/help_windows.cpp ${ZT_HELP_ABOUT_DIR}/help_windows.h)
target_link_libraries(zt_help_windows PUBLIC Qt6::Widgets zt_catalogue)
