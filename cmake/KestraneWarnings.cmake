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
