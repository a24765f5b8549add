# The web edition's tests, when Debian's emscripten is installed: it is built in a folder of this
# build, then its name rule is compared with ICU's and its JSON runner with zanytales-cli --json.
find_program(ZT_EMCMAKE emcmake)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(ZT_EMCMAKE)
  set(web_dir ${CMAKE_SOURCE_DIR}/web)
  set(web_build ${CMAKE_BINARY_DIR}/web-edition)
  add_executable(player_text_probe_icu ${web_dir}/checks/player_text_probe.cpp)
  target_link_libraries(player_text_probe_icu PRIVATE zt_player_text zt_options)
  add_test(NAME WebEdition.Builds COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
    sh -c "'${ZT_EMCMAKE}' cmake -S '${web_dir}' -B '${web_build}' -G Ninja -DZT_WARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=Release && cmake --build '${web_build}' -j4")
  set_tests_properties(WebEdition.Builds PROPERTIES FIXTURES_SETUP web_edition TIMEOUT 900)
  add_test(NAME WebEdition.PlayerTextMatchesIcu COMMAND Python3::Interpreter
    ${web_dir}/checks/compare_player_text.py $<TARGET_FILE:player_text_probe_icu>
    ${web_build}/checks/player_text_probe.js)
  add_test(NAME WebEdition.JsonRunnerMatchesCli COMMAND Python3::Interpreter
    ${web_dir}/checks/compare_json.py $<TARGET_FILE:zanytales-cli> ${web_build}/web/zanytales-json.mjs
    ${CMAKE_SOURCE_DIR}/stories 2000)
  # Selenium is Debian's, for Debian's python.
  add_test(NAME WebEdition.PagePlaysInChromium COMMAND /usr/bin/python3
    ${web_dir}/checks/page_test.py ${web_build}/web/page ${CMAKE_BINARY_DIR}/web-screenshots)
  set_tests_properties(WebEdition.PlayerTextMatchesIcu WebEdition.JsonRunnerMatchesCli
    WebEdition.PagePlaysInChromium
    PROPERTIES FIXTURES_REQUIRED web_edition TIMEOUT 900)
else()
  message(STATUS "emscripten not found: the web edition's tests are left out")
endif()
