# SPDX-License-Identifier: MIT
# The languages' catalogs (po/LL.po), each checked and made binary by msgfmt into LL.mo in the
# build tree. kestrune_catalogs_into(target): the .mo files built into `target` as data
# (built_in_catalogs.cpp), so that the game needs no file beside it; KESTRUNE_CATALOG_FILES
# lists the .mo files, which the browser's site serves instead (web/CMakeLists.txt), and
# KESTRUNE_CATALOG_SOURCES the .po files they are made from.
find_program(KESTRUNE_MSGFMT msgfmt)
if(NOT KESTRUNE_MSGFMT)
  message(FATAL_ERROR "msgfmt is missing: install gettext (tools/install-deps.sh does)")
endif()
file(GLOB kestrune_catalog_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(KESTRUNE_CATALOG_FILES "")
foreach(source IN LISTS kestrune_catalog_sources)
  get_filename_component(code ${source} NAME_WE)
  set(catalog ${PROJECT_BINARY_DIR}/catalogs/${code}.mo)
  add_custom_command(OUTPUT ${catalog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/catalogs
    COMMAND ${KESTRUNE_MSGFMT} --check --output-file=${catalog} ${source}
    DEPENDS ${source}
    COMMENT "Checking and compiling the catalog ${code}"
    VERBATIM)
  list(APPEND KESTRUNE_CATALOG_FILES ${catalog})
endforeach()
add_custom_target(kestrune_catalog_files DEPENDS ${KESTRUNE_CATALOG_FILES})
set(KESTRUNE_CATALOG_FILES ${KESTRUNE_CATALOG_FILES} CACHE INTERNAL "The languages' catalogs, LL.mo")
set(KESTRUNE_CATALOG_SOURCES ${kestrune_catalog_sources} CACHE INTERNAL "The languages' catalogs, po/LL.po")

function(kestrune_catalogs_into target)
  set(output ${PROJECT_BINARY_DIR}/generated/built_in_catalogs.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DCATALOGS=${KESTRUNE_CATALOG_FILES}" -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_catalogs.cmake
    DEPENDS ${KESTRUNE_CATALOG_FILES} ${PROJECT_SOURCE_DIR}/cmake/embed_catalogs.cmake
    COMMENT "Building the catalogs into the game"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
