# SPDX-License-Identifier: MIT
# Puts one build's site together in a folder (run by web/CMakeLists.txt with cmake -P):
#   -DSITE=<folder> -DFILES=<file>|<file>|... -DWORKER=<sw.js.in>
#   -DCATALOGS=<LL.mo>|... -DSOURCES=<LL.po>|... -DMSGGREP=<msggrep> -DTEST_LANGUAGE=<code>
# copies the files and the languages' catalogs there, writes the manifest of the languages into
# index.html, writes sw.js with each file's SHA-256 and the set's version, and puts a gzip copy
# (<name>.gz) beside each file that compresses, for a static host that serves them.
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}")
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" catalogs "${CATALOGS}")
string(REPLACE "|" ";" sources "${SOURCES}")
file(COPY ${files} ${catalogs} DESTINATION "${SITE}")

# The manifest of the languages: each catalog's language by its own name, its translation of the
# page's "English", and the languages that the menu offers, all but the pseudo-language of the
# tests. It is written into index.html, so that the page knows them before its first paint.
set(manifest "{\"names\":{},\"offered\":[]}")
set(offered 0)
foreach(source IN LISTS sources)
  get_filename_component(code "${source}" NAME_WE)
  execute_process(COMMAND "${MSGGREP}" --msgid --extended-regexp --regexp=^English$ --no-wrap "${source}"
                  OUTPUT_VARIABLE found RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "msggrep could not read ${source}")
  endif()
  set(name "${code}")
  if(found MATCHES "msgctxt \"page\"\nmsgid \"English\"\nmsgstr \"([^\n]+)\"\n")
    set(name "${CMAKE_MATCH_1}")
  endif()
  # The .po file's escapes are JSON's; a name that is not a JSON string is not a name.
  string(JSON checked ERROR_VARIABLE error GET "[\"${name}\"]" 0)
  if(error)
    message(FATAL_ERROR "${source}: the name of the language (the translation of \"English\") is not plain text: ${name}")
  endif()
  string(JSON manifest SET "${manifest}" names "${code}" "\"${name}\"")
  if(NOT code STREQUAL TEST_LANGUAGE)
    string(JSON manifest SET "${manifest}" offered ${offered} "\"${code}\"")
    math(EXPR offered "${offered} + 1")
  endif()
endforeach()
# Nothing in it may end the script element that holds it.
string(REPLACE "<" "\\u003c" manifest "${manifest}")
# It replaces what the element holds: the source's empty manifest, or a built page's.
set(opening "<script type=\"application/json\" id=\"languages\">")
file(READ "${SITE}/index.html" page)
string(FIND "${page}" "${opening}" at)
if(NOT at EQUAL -1)
  string(LENGTH "${opening}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${page}" 0 ${at} before)
  string(SUBSTRING "${page}" ${at} -1 after)
  string(FIND "${after}" "</script>" end)
endif()
if(at EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "index.html has no place for the manifest of the languages: ${opening}</script>")
endif()
string(SUBSTRING "${after}" ${end} -1 after)
file(WRITE "${SITE}/index.html" "${before}${manifest}${after}")

# The entries of sw.js for the files in `list`: ['name', 'SHA-256'], one a line.
function(site_entries list out)
  set(entries "")
  foreach(file IN LISTS list)
    get_filename_component(name "${file}" NAME)
    file(SHA256 "${SITE}/${name}" hash)
    string(APPEND entries "  ['${name}', '${hash}'],\n")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()
site_entries("${files}" file_entries)
site_entries("${catalogs}" catalog_entries)
string(SHA256 version "${file_entries}${catalog_entries}")
string(SUBSTRING "${version}" 0 16 KESTRUNE_SITE_VERSION)
string(STRIP "${file_entries}" KESTRUNE_SITE_FILES)
set(KESTRUNE_SITE_FILES "  ${KESTRUNE_SITE_FILES}")
string(STRIP "${catalog_entries}" KESTRUNE_SITE_CATALOGS)
set(KESTRUNE_SITE_CATALOGS "  ${KESTRUNE_SITE_CATALOGS}")
configure_file("${WORKER}" "${SITE}/sw.js" @ONLY)

file(GLOB served "${SITE}/*")
foreach(file IN LISTS served)
  if(NOT file MATCHES "\\.png$")
    file(ARCHIVE_CREATE OUTPUT "${file}.gz" PATHS "${file}" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
  endif()
endforeach()
