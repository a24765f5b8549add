# zt_add_test(NAME SOURCES ... LIBS ...): one GoogleTest executable, its cases registered with CTest.
include(GoogleTest)
find_package(GTest REQUIRED)

function(zt_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main zt_options)
  target_compile_definitions(${name} PRIVATE
    ZT_STORIES_DIR="${CMAKE_SOURCE_DIR}/stories"
    ZT_CLI_PATH="$<TARGET_FILE:zanytales-cli>")
  # Cases are listed when CTest runs, so a sanitizer build never runs tests at build time. A case
  # that hangs fails after five minutes instead of holding the run up for CTest's 25.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
