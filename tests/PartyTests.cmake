# The party's tests: the party core alone, the server with WebSocket clients on loopback, and the
# phone page in a real browser, included by tests/CMakeLists.txt.
find_package(nlohmann_json 3 REQUIRED)
zt_add_test(party_room_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/party_room_test.cpp LIBS zt_party)
zt_add_test(party_colours_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/party_colours_test.cpp
  LIBS zt_party)
zt_add_test(party_guard_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/party_guard_test.cpp LIBS zt_party)
zt_add_test(party_messages_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/party_messages_test.cpp
  LIBS zt_party nlohmann_json::nlohmann_json)
if(TARGET zt_party_server)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network HttpServer WebSockets)
  add_library(zt_party_phone STATIC ${CMAKE_CURRENT_LIST_DIR}/party_phone.cpp
    ${CMAKE_CURRENT_LIST_DIR}/party_phone.h ${CMAKE_CURRENT_LIST_DIR}/manual_party_clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manual_party_clock.h)
  target_link_libraries(zt_party_phone PUBLIC zt_party_server nlohmann_json::nlohmann_json
    PRIVATE zt_options)
  target_include_directories(zt_party_phone PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  zt_add_test(party_server_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/party_server_test.cpp
    LIBS zt_party_phone)
  # A host in a child process with few files to spare: the process limit stays the child's own.
  add_executable(party_host_process ${CMAKE_CURRENT_LIST_DIR}/party_host_process.cpp)
  target_link_libraries(party_host_process PRIVATE zt_party_phone zt_options)
  # The host with no window, stopped by a signal in the middle of its work.
  target_compile_definitions(party_server_test PRIVATE
    ZT_PARTY_HOST_PROCESS="$<TARGET_FILE:party_host_process>"
    ZT_PARTY_PROGRAM="$<TARGET_FILE:zanytales-party>")
  add_dependencies(party_server_test party_host_process zanytales-party)
endif()
if(TARGET zanytales-party)
  # A room seats twelve, so a story waiting for a thirteenth would never start.
  add_test(NAME PartyStartAfterIsBoundByTheRoom
    COMMAND zanytales-party --start-after 13 ${CMAKE_SOURCE_DIR}/stories)
  set_tests_properties(PartyStartAfterIsBoundByTheRoom PROPERTIES
    PASS_REGULAR_EXPRESSION "^zanytales-party: --start-after takes 1 to 12\n$")
  # Three headless Chromium pages play through a real host; skipped where Chromium is missing.
  add_test(NAME PartyBrowserTest
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/party_browser_test.py
      $<TARGET_FILE:zanytales-party>)
  set_tests_properties(PartyBrowserTest PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
if(TARGET zt_windows AND TARGET zt_party_phone AND TARGET zt_test_support)
  zt_add_test(party_host_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/party_host_window_test.cpp
    LIBS zt_windows zt_party_phone zt_test_support Qt6::Test)
endif()
zt_add_test(room_directory_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/room_directory_test.cpp LIBS zt_party)
