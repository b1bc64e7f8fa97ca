# SPDX-License-Identifier: MIT
# Installation and the Debian package: the game in the binary directory and its manual page in
# section 6 (games). `cmake --install <build>` installs; `cpack` in the build directory builds the .deb.
include(GNUInstallDirs)

install(TARGETS kestrune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/kestrune.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(KESTRUNE_PACKAGE_MAINTAINER "Kestrune maintainers <maintainers@users.noreply.c-seed-dae2e356.example>"
    CACHE STRING "Maintainer named in the Debian package")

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
