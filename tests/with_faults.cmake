# SPDX-License-Identifier: MIT
# The game as players run it, built again with the test seams, whose failures it plans from the
# environment (support/faults_from_environment.cpp): for end-to-end tests that make the system
# fail. The tests build it; a Windows build without them builds it for the tests under wine.
add_executable(kestrune_with_faults ${PROJECT_SOURCE_DIR}/src/program/main.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/support/faults_from_environment.cpp)
target_link_libraries(kestrune_with_faults PRIVATE kestrune_program kestrune_platform_testing)
