# tillwise_add_test(<name> SOURCES <files...> [LIBS <targets...>])
# One test executable per subsystem. Each runs headless (offscreen platform) and gets its own
# temporary database and settings folder from the test support library.
function(tillwise_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tillwise_testsupport Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    TIMEOUT 600)
endfunction()

# tillwise_add_x11_test(<name> SOURCES <files...> [LIBS <targets...>])
# The small group of tests that need a real X server: pointer crossings, focus by mouse, double
# clicks. Each runs on its own virtual X server with a window manager (tests/support/run-on-x).
function(tillwise_add_x11_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tillwise_testsupport Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-on-x $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    LABELS x11
    ENVIRONMENT "QT_QPA_FONTDIR=/usr/share/fonts/truetype;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    TIMEOUT 600)
endfunction()

# tillwise_add_bench(<name> SOURCES <files...> [LIBS <targets...>])
function(tillwise_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark tillwise_testsupport ${ARG_LIBS})
endfunction()

# The throwaway PostgreSQL server of a test run (tests/support/test-server). The tests
# test_server_start and test_server_stop (tests/CMakeLists.txt) start and stop it around every
# test that needs it, and write how to reach it into this file.
set(TILLWISE_TEST_SERVER_STATE ${CMAKE_BINARY_DIR}/test-server.env)

# tillwise_needs_test_server(<test>...)
# The tests run against the server: ctest starts it before them and stops it after them, also
# when only they are chosen (ctest -R), and TestServer finds it through the state file.
function(tillwise_needs_test_server)
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED test_server)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "TILLWISE_TEST_SERVER_STATE=${TILLWISE_TEST_SERVER_STATE}")
  endforeach()
endfunction()

# tillwise_also_on_server(<test>...)
# Runs the test once more as <test>_server, with every book it makes (TestEnvironment::
# createDatabase) on the test server instead of in a file: the same windows and the same data
# layer, the other engine.
function(tillwise_also_on_server)
  foreach(test IN LISTS ARGN)
    add_test(NAME ${test}_server COMMAND ${test})
    get_test_property(${test} ENVIRONMENT environment)
    set_tests_properties(${test}_server PROPERTIES
      ENVIRONMENT "${environment};TILLWISE_TEST_ENGINE=server"
      LABELS server
      TIMEOUT 600)
    tillwise_needs_test_server(${test}_server)
  endforeach()
endfunction()
