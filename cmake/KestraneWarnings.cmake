# Warnings for the project's own targets; third-party headers stay quiet.
function(kestrane_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    # GCC 12 reports std::string concatenation inlined at -O3 as overlapping
    # memcpy (a known false positive in its libstdc++ headers).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(KESTRANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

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
