# SPDX-License-Identifier: MIT
# The contract of every save store for the Windows build, whose tests under wine run it
# (tools/windows-build.sh --wine-tests): the test programs of tests/ need POSIX, so GoogleTest is
# compiled here from its sources (Debian's libgtest-dev ships them) with the game. Natively the
# same program is built by tests/platform/CMakeLists.txt.
set(KESTRUNE_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, for the store contract on Windows")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${KESTRUNE_GOOGLETEST_SOURCES} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(kestrune_store_contract
  ${CMAKE_CURRENT_LIST_DIR}/platform/memory_store_under_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/store_contract_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/store_under_test.hpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/windows_store_under_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/test_main.cpp)
target_include_directories(kestrune_store_contract PRIVATE ${CMAKE_CURRENT_LIST_DIR}/platform)
target_link_libraries(kestrune_store_contract PRIVATE kestrune_platform_testing gtest)
