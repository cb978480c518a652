# The program's version, as --version prints it and the summary's settings
# carry it: the project's version and, where the sources are a git checkout,
# "+g" and the commit they are at, with ".dirty" when tracked files differ
# from it (0.1.0+g0f70952487ae). Without git, or outside a checkout, the
# project's version alone.
#
# Included from the project, it adds the target kestrane_version_header,
# which works the version out again at every build, so that a new commit
# needs no new configure; the header is written only when its text changes,
# so an unchanged version recompiles nothing. Run as a script
# (cmake -DSOURCE_DIR=... -DVERSION=... -DOUTPUT=... -P this file) it writes
# the header.

if(CMAKE_SCRIPT_MODE_FILE)
  set(version "${VERSION}")
  find_program(git_program git)
  if(git_program)
    # Only the sources' own checkout names the commit, not one that merely
    # holds an unpacked copy of them further up.
    execute_process(COMMAND "${git_program}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
      RESULT_VARIABLE status OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${SOURCE_DIR}" source_real)
    if(status EQUAL 0 AND NOT top STREQUAL "")
      file(REAL_PATH "${top}" top)
    endif()
    if(status EQUAL 0 AND top STREQUAL source_real)
      # Tags are left out: the version before the "+" is the project's.
      execute_process(
        COMMAND "${git_program}" -C "${SOURCE_DIR}" describe --always --abbrev=12 --dirty=.dirty --exclude=*
        RESULT_VARIABLE status OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+(\\.dirty)?$")
        set(version "${version}+g${commit}")
      endif()
    endif()
  endif()
  string(CONCAT text "// Written at build time by cmake/KestraneVersion.cmake.\n"
                     "#pragma once\n\n#define KESTRANE_VERSION \"${version}\"\n")
  set(old "")
  if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
  endif()
  return()
endif()

set(KESTRANE_VERSION_HEADER ${CMAKE_BINARY_DIR}/generated/KestraneVersion.h)
add_custom_target(kestrane_version_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${KESTRANE_VERSION_HEADER} -P ${CMAKE_CURRENT_LIST_FILE}
  BYPRODUCTS ${KESTRANE_VERSION_HEADER}
  COMMENT "Working out the program's version"
  VERBATIM)

# Links the header's folder in; a target that includes the header also needs
# add_dependencies(TARGET kestrane_version_header).
add_library(kestrane_version INTERFACE)
target_include_directories(kestrane_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
