# SPDX-License-Identifier: MIT
# The rule every #include of src/ keeps, given the layers file (LAYERS) that the build wrote from
# the libraries' links: a file of folder F includes "<G>/<name>.hpp" only when G is F or a folder
# that F's library links, directly or not; another folder's internal header never; and a test
# library's header (testing.hpp) only from that library's own files (testing*.cpp, testing*.hpp).
cmake_policy(VERSION 3.22)
include(${LAYERS})

# Sets `out` to the problems of the file at SOURCES/`file` (a path below src/), one per line.
function(kestrune_include_problems sources file out)
  set(problems "")
  string(REGEX MATCH "^[^/]+" folder "${file}")
  file(STRINGS ${sources}/${file} lines REGEX "^#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" other "${header}")
    get_filename_component(name "${header}" NAME)
    if(NOT other IN_LIST kestrune_folders)
      list(APPEND problems "${file} includes ${header}, which is no header of the game's folders")
    elseif(NOT other IN_LIST may_include_${folder})
      list(APPEND problems "${file} includes ${header}: ${folder} does not build on ${other}")
    elseif(NOT other STREQUAL folder AND name IN_LIST internal_${other})
      list(APPEND problems "${file} includes ${header}, which ${other} keeps to itself")
    elseif(name STREQUAL "testing.hpp" AND NOT file MATCHES "^${other}/testing[^/]*$")
      list(APPEND problems "${file} includes ${header}, a test library's, into the game")
    endif()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()
