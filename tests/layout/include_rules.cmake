# SPDX-License-Identifier: MIT
# The rule every #include of src/ keeps, given the layers file (LAYERS) that the build wrote from
# the libraries' links: a file of folder F includes "<G>/<name>.hpp" only when G is F or a folder
# that F's library links, directly or not; another folder's internal header never; and a test
# library's header (core/scripted_draws.hpp, platform/testing/) only from the test libraries' own
# files. Within the platform, a system's room builds on no other system's room: the
# browser's store reuses the POSIX one, the test seams fail the calls of the POSIX and Windows
# rooms, and every room may use no_system/, which needs no system.
cmake_policy(VERSION 3.22)
include(${LAYERS})
set(kestrune_room_links browser>posix testing>posix testing>windows)

# Sets `out` to the problems of the file at SOURCES/`file` (a path below src/), one per line.
function(kestrune_include_problems sources file out)
  set(problems "")
  string(REGEX MATCH "^[^/]+" folder "${file}")
  file(STRINGS ${sources}/${file} lines REGEX "^#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" other "${header}")
    string(REGEX REPLACE "^[^/]+/(.*)$" "\\1" name "${header}")
    set(room "")
    set(from_room "shared")
    if(header MATCHES "^platform/([^/]+)/")
      set(room "${CMAKE_MATCH_1}")
    endif()
    if(file MATCHES "^platform/([^/]+)/")
      set(from_room "${CMAKE_MATCH_1}")
    endif()
    if(NOT other IN_LIST kestrune_folders)
      list(APPEND problems "${file} includes ${header}, which is no header of the game's folders")
    elseif(NOT other IN_LIST may_include_${folder})
      list(APPEND problems "${file} includes ${header}: ${folder} does not build on ${other}")
    elseif(NOT other STREQUAL folder AND name IN_LIST internal_${other})
      list(APPEND problems "${file} includes ${header}, which ${other} keeps to itself")
    elseif(header IN_LIST testing_files AND NOT file IN_LIST testing_files)
      list(APPEND problems "${file} includes ${header}, a test library's, into the game")
    elseif(folder STREQUAL "platform" AND room AND NOT room STREQUAL from_room AND NOT room STREQUAL "no_system"
           AND NOT "${from_room}>${room}" IN_LIST kestrune_room_links)
      list(APPEND problems "${file} includes ${header}: the platform's ${from_room} room does not build on its ${room} room")
    endif()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()
