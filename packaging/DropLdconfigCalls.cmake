# Run by CPack once the package is packed (CPACK_POST_BUILD_SCRIPTS).
# CPack's DEB generator writes a postinst and a postrm that call ldconfig
# whenever a shared object lies in a folder of /usr/lib, and so for the
# picture module in /usr/lib/kestrane, which kestrane-batch opens by its
# full path and ldconfig never reads. The calls are needless, and a postrm
# keeps a removed package in dpkg's records (state config-files) until it
# is purged. This packs the package again without the two scripts; any
# other script stops it, so that nothing else is ever dropped.

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot unpack ${deb}")
  endif()
  foreach(script postinst postrm)
    set(file "${tree}/DEBIAN/${script}")
    if(EXISTS "${file}")
      file(READ "${file}" text)
      if(NOT text MATCHES "^#!/bin/sh\n\nset -e\n\nif \\[ \"\\$1\" = \"(configure|remove)\" \\]; then\n\tldconfig\nfi\n$")
        message(FATAL_ERROR "${script} of ${deb} does more than call ldconfig:\n${text}")
      endif()
      file(REMOVE "${file}")
    endif()
  endforeach()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${deb}"
    OUTPUT_QUIET RESULT_VARIABLE status)
  file(REMOVE_RECURSE "${tree}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot pack ${deb} again")
  endif()
endforeach()
