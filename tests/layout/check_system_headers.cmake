# SPDX-License-Identifier: MIT
# Fails when a file under SOURCES outside its platform folder includes a header of the operating
# system: all of that lives behind the console and the save store (platform/console.hpp,
# platform/save_store.hpp).
file(GLOB_RECURSE files RELATIVE ${SOURCES} ${SOURCES}/*.cpp ${SOURCES}/*.hpp)
set(found "")
foreach(file IN LISTS files)
  if(file MATCHES "^platform/")
    continue()
  endif()
  file(STRINGS ${SOURCES}/${file} lines REGEX "^#[ \t]*include[ \t]*<")
  foreach(line IN LISTS lines)
    if(line MATCHES "<(unistd|termios|fcntl|poll|signal|dirent|windows|conio|io|emscripten)\\.h>|<sys/|<emscripten/")
      list(APPEND found "${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" found)
  message(FATAL_ERROR "system headers outside src/platform:\n${found}")
endif()
