# The browser edition: web/ built with Debian's emscripten as a project of its own, when emscripten
# is installed; the package installs its page folder under share/zanytales/web, where
# zanytales-party serves it at /play/.
find_program(ZT_EMCMAKE emcmake)
if(ZT_EMCMAKE AND NOT ZT_SANITIZE)
  set(web_default ON)
else()
  set(web_default OFF)
endif()
option(ZT_BUILD_WEB "Build the browser edition with emscripten" ${web_default})
set(ZT_WEB_JOBS 4 CACHE STRING "Parallel jobs of the browser edition's own build")
if(ZT_BUILD_WEB)
  if(NOT ZT_EMCMAKE)
    message(FATAL_ERROR "ZT_BUILD_WEB needs Debian's emscripten: scripts/install-deps web")
  endif()
  include(ExternalProject)
  set(ZT_WEB_BUILD_DIR ${CMAKE_BINARY_DIR}/web-edition)
  # The page's word lists are the catalogues' (po/), made by this build before the page's.
  get_property(page_words GLOBAL PROPERTY ZT_PAGE_WORDS)
  string(REPLACE ";" "|" page_words "${page_words}")
  ExternalProject_Add(zt_web_edition
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/web
    BINARY_DIR ${ZT_WEB_BUILD_DIR}
    LIST_SEPARATOR |
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
      ${ZT_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G Ninja
      -DZT_WARNINGS_AS_ERRORS=${ZT_WARNINGS_AS_ERRORS} -DCMAKE_BUILD_TYPE=Release
      "-DZT_PAGE_WORDS=${page_words}"
    DEPENDS zt_catalogues
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${ZT_WEB_JOBS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  install(DIRECTORY ${ZT_WEB_BUILD_DIR}/web/page/ DESTINATION share/zanytales/web)
endif()
