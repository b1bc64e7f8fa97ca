# SPDX-License-Identifier: MIT
# Puts one build's site together in a folder (run by web/CMakeLists.txt with cmake -P):
#   -DSITE=<folder> -DFILES=<file>|<file>|... -DWORKER=<sw.js.in>
# copies the files there, writes sw.js with each file's SHA-256 and the set's version, and puts a
# gzip copy (<name>.gz) beside each file that compresses, for a static host that serves them.
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}")
string(REPLACE "|" ";" files "${FILES}")
set(entries "")
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  file(COPY "${file}" DESTINATION "${SITE}")
  file(SHA256 "${file}" hash)
  string(APPEND entries "  ['${name}', '${hash}'],\n")
endforeach()
string(SHA256 version "${entries}")
string(SUBSTRING "${version}" 0 16 KESTRUNE_SITE_VERSION)
string(STRIP "${entries}" KESTRUNE_SITE_FILES)
set(KESTRUNE_SITE_FILES "  ${KESTRUNE_SITE_FILES}")
configure_file("${WORKER}" "${SITE}/sw.js" @ONLY)

file(GLOB served "${SITE}/*")
foreach(file IN LISTS served)
  if(NOT file MATCHES "\\.png$")
    file(ARCHIVE_CREATE OUTPUT "${file}.gz" PATHS "${file}" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
  endif()
endforeach()
