# The web edition's tests, when the build makes it (cmake/WebEdition.cmake): its name rule is
# compared with ICU's, its JSON runner with zanytales-cli --json, its phrases with the other front
# ends' English, its page played in Chromium and shown in the test languages, and its first visit through zanytales-party counted on the wire.
if(ZT_BUILD_WEB)
  set(web_dir ${CMAKE_SOURCE_DIR}/web)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_executable(player_text_probe_icu ${web_dir}/checks/player_text_probe.cpp)
  target_link_libraries(player_text_probe_icu PRIVATE zt_player_text zt_options)
  add_test(NAME WebEdition.PlayerTextMatchesIcu COMMAND Python3::Interpreter
    ${web_dir}/checks/compare_player_text.py $<TARGET_FILE:player_text_probe_icu>
    ${ZT_WEB_BUILD_DIR}/checks/player_text_probe.js)
  add_test(NAME WebEdition.JsonRunnerMatchesCli COMMAND Python3::Interpreter
    ${web_dir}/checks/compare_json.py $<TARGET_FILE:zanytales-cli>
    ${ZT_WEB_BUILD_DIR}/web/zanytales-json.mjs ${CMAKE_SOURCE_DIR}/stories 2000)
  # Selenium is Debian's, for Debian's python.
  add_test(NAME WebEdition.PagePlaysInChromium COMMAND /usr/bin/python3
    ${web_dir}/checks/page_test.py ${ZT_WEB_BUILD_DIR}/web/page ${CMAKE_BINARY_DIR}/web-screenshots
    $<TARGET_FILE:zanytales-cli>)
  # The core's phrases, said by the pages' words.js under node, are the other front ends' English.
  add_test(NAME WebEdition.CorePhrasesSayTheSameEnglish COMMAND node
    ${web_dir}/checks/say_phrases.mjs ${ZT_WEB_BUILD_DIR}/checks/phrase_probe.js
    ${ZT_WEB_BUILD_DIR}/web/page/words.js)
  add_test(NAME WebEdition.PageSpeaksTheTestLanguages COMMAND /usr/bin/python3
    ${web_dir}/checks/page_languages_test.py ${ZT_WEB_BUILD_DIR}/web/page
    ${CMAKE_BINARY_DIR}/web-screenshots)
  set_tests_properties(WebEdition.PlayerTextMatchesIcu WebEdition.JsonRunnerMatchesCli
    WebEdition.PagePlaysInChromium WebEdition.PageSpeaksTheTestLanguages PROPERTIES TIMEOUT 900)
  # The first visit through the party's own host, counted on the wire.
  if(TARGET zanytales-party)
    add_test(NAME WebEdition.PartySendsEachFileOnceCompressed COMMAND /usr/bin/python3
      ${web_dir}/checks/party_wire_test.py $<TARGET_FILE:zanytales-party> ${CMAKE_SOURCE_DIR}/stories
      ${ZT_WEB_BUILD_DIR}/web/page)
    set_tests_properties(WebEdition.PartySendsEachFileOnceCompressed PROPERTIES TIMEOUT 300)
  endif()
endif()
