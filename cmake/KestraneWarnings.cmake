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

# A GoogleTest binary registered with CTest, test by test.
function(kestrane_gtest name)
  add_executable(${name} ${ARGN})
  kestrane_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "KESTRANE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
