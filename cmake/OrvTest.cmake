include(GoogleTest)

# orv_add_test(name [GUI] [NO_LEAK_CHECK] [SHARED file ...] LINKS ...): the
# test binary of one folder, built, as a library is, from every .cpp file of
# the folder that declares it; SHARED names the fixtures and probes of other
# test folders it uses. A folder holds one test binary: a second binary
# takes a folder of its own below. The binary links only the libraries
# under test plus the small support library (clock, prompter, protocol
# capture, private home). GUI tests run with the program's application
# object, offscreen; the others with a plain QCoreApplication.
# NO_LEAK_CHECK: for a binary whose TLS exchanges leave OpenSSL state in Qt's
# network thread at process end, which the leak check would report as ours.
function(orv_add_test name)
  cmake_parse_arguments(ARG "GUI;NO_LEAK_CHECK" "" "SHARED;LINKS" ${ARGN})
  get_directory_property(declared ORV_TEST_BINARY)
  if(declared)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} already builds ${declared}: give ${name} a folder of its own")
  endif()
  set_directory_properties(PROPERTIES ORV_TEST_BINARY ${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_NO_LEAK_CHECK)
    set(leaks 0)
  else()
    set(leaks 1)
  endif()
  add_executable(${name} ${sources} ${ARG_SHARED})
  if(ARG_GUI)
    set(main orv_test_main_gui)
  else()
    set(main orv_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} ${main} orv_test_support GTest::gtest GTest::gmock)
  orv_strict(${name})
  orv_unity(${name})
  set(environment
    "QT_QPA_PLATFORM=offscreen;TZ=Europe/Berlin;ASAN_OPTIONS=detect_leaks=${leaks};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
  # The environment goes on the discovered tests after the discovery: passed
  # through its PROPERTIES, the list was cut at its first semicolon and the
  # tests ran without the time zone, sanitizer options and leak suppressions.
  set(environment_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${environment_file}"
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_file}")
  # The whole binary once more in one process, in a shuffled order: a test
  # that leaves something behind for the ones after it (a callback into its
  # own frame, a changed global) fails here, where the runs of one test per
  # process above cannot see it. gtest prints the seed of a failing order
  # (--gtest_random_seed repeats it). One process start for all its tests
  # makes this the cheap part of the binary's time. Leaks are checked here
  # too: a window nobody owns shows once the whole binary ends, where each
  # single test may still pass.
  add_test(NAME ${name}_whole COMMAND ${name} --gtest_shuffle --gtest_brief=1)
  set_tests_properties(${name}_whole PROPERTIES TIMEOUT 900 LABELS whole ENVIRONMENT "${environment}")
endfunction()
