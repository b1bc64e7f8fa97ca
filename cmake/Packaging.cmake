# SPDX-License-Identifier: MIT
# Installation and the two downloads. `cmake --install <build>` installs; `cpack` in the build
# directory packs what it installs: a Debian package (tools/package.sh) or, for Windows, a zip
# (tools/windows-build.sh).
include(GNUInstallDirs)

set(KESTRUNE_PACKAGE_MAINTAINER "Kestrune maintainers <maintainers@users.noreply.c-seed-dae2e356.example>"
    CACHE STRING "Maintainer named in the Debian package")
option(KESTRUNE_DEBIAN_PACKAGE
       "Install the documents of the Debian package (copyright, changelog.gz) in place of LICENSE" OFF)

if(WIN32)
  # The Windows download: kestrune.exe beside a README.txt and LICENSE.txt in Windows line ends,
  # which every Windows editor shows properly.
  install(TARGETS kestrune RUNTIME DESTINATION .)
  configure_file(packaging/windows/README.txt ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
else()
  install(TARGETS kestrune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Documents are compressed as Debian wants them: gzip -9n leaves out the name and the time, so
  # the same text always gives the same bytes.
  find_program(KESTRUNE_GZIP gzip REQUIRED)
  set(kestrune_compressed "")
  function(kestrune_install_compressed file destination)
    add_custom_command(OUTPUT ${file}.gz COMMAND ${KESTRUNE_GZIP} -9nkf ${file} DEPENDS ${file} VERBATIM)
    install(FILES ${file}.gz DESTINATION ${destination})
    set(kestrune_compressed ${kestrune_compressed} ${file}.gz PARENT_SCOPE)
  endfunction()

  # The manual page, its header showing the version from project().
  configure_file(man/kestrune.6 ${PROJECT_BINARY_DIR}/man/kestrune.6 @ONLY)
  kestrune_install_compressed(${PROJECT_BINARY_DIR}/man/kestrune.6 ${CMAKE_INSTALL_MANDIR}/man6)

  if(KESTRUNE_DEBIAN_PACKAGE)
    # A stripped package binary also loses the compiler's .comment and .note sections, as Debian's
    # own packages do (dh_strip).
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kestrune\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()")

    # The machine-readable copyright file, built from LICENSE so that the licence text lives in
    # one place: its permission paragraphs, each line indented and each empty line a " .".
    file(READ LICENSE license)
    string(FIND "${license}" "${KESTRUNE_COPYRIGHT}" start)
    string(LENGTH "${KESTRUNE_COPYRIGHT}" length)
    math(EXPR start "${start} + ${length}")
    string(SUBSTRING "${license}" ${start} -1 license)
    string(STRIP "${license}" license)
    string(REPLACE "\n\n" "\n.\n" license "${license}")
    string(REPLACE "\n" "\n " license "${license}")
    string(REGEX REPLACE "^Copyright \\(c\\) " "" holder "${KESTRUNE_COPYRIGHT}")
    file(WRITE ${PROJECT_BINARY_DIR}/debian/copyright
         "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
         "Upstream-Name: Kestrune\n"
         "Upstream-Contact: ${KESTRUNE_PACKAGE_MAINTAINER}\n\n"
         "Files: *\n"
         "Copyright: ${holder}\n"
         "License: Expat\n\n"
         "License: Expat\n"
         " ${license}\n")
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # A native package's history: the Debian-format changelog kept in packaging/debian.
    configure_file(packaging/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog COPYONLY)
    kestrune_install_compressed(${PROJECT_BINARY_DIR}/debian/changelog ${CMAKE_INSTALL_DOCDIR})
  else()
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
  add_custom_target(kestrune_documents ALL DEPENDS ${kestrune_compressed})
endif()

set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_VENDOR "Kestrune maintainers")
set(CPACK_PACKAGE_CONTACT "${KESTRUNE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description, wrapped as a Debian control file wants it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Kestrune is a single-player role-playing game for a console window, played\n"
       "by typing numbers at numbered menus: fight monsters in the forest, buy\n"
       "weapons and armor, drink at the pub and challenge the twenty champions of\n"
       "the arena. The character is saved in Kestrune.sav in the working directory.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME kestrune-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME kestrune-${PROJECT_VERSION}-win32)
  endif()
else()
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTRUNE_PACKAGE_MAINTAINER}")
# dpkg-shlibdeps (from dpkg-dev) reads the executable and names the libc and libstdc++ it needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
