# How the project registers its test binaries with CTest.

# A GoogleTest binary registered with CTest, test by test. ENV adds
# variables to the tests' environment, FIXTURES names CTest fixtures they need.
function(kestrane_gtest name)
  cmake_parse_arguments(KG "" "" "ENV;FIXTURES" ${ARGN})
  add_executable(${name} ${KG_UNPARSED_ARGUMENTS})
  kestrane_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set(properties "")
  if(KG_ENV)
    # One list element per variable survives the trip through the generated
    # discovery script only with its separators escaped.
    string(REPLACE ";" "\\;" env "${KG_ENV}")
    list(APPEND properties ENVIRONMENT "${env}")
  endif()
  if(KG_FIXTURES)
    list(APPEND properties FIXTURES_REQUIRED "${KG_FIXTURES}")
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
      PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}.")
  endif()
endfunction()

# A QtTest binary; it links the GUI test support (tests/support).
function(kestrane_qtest_binary name)
  add_executable(${name} ${ARGN})
  kestrane_warnings(${name})
  target_link_libraries(${name} PRIVATE gui_test_support)
endfunction()

# A run of the QtTest binary `binary` as the test `name`, on the offscreen
# platform with a private runtime folder and `extra` added to its
# environment; the timeouts only end a hung dialog, they measure nothing.
function(kestrane_qtest_run name binary extra)
  set(runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/runtime-${name})
  file(MAKE_DIRECTORY ${runtime_dir})
  execute_process(COMMAND chmod 0700 ${runtime_dir})
  add_test(NAME ${name} COMMAND ${binary})
  set(environment "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=240000;XDG_RUNTIME_DIR=${runtime_dir}")
  if(extra)
    list(APPEND environment "${extra}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
endfunction()

# A QtTest binary registered as one test of its name.
function(kestrane_qtest name)
  kestrane_qtest_binary(${name} ${ARGN})
  kestrane_qtest_run(${name} ${name} "")
endfunction()
