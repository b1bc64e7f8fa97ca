# SPDX-License-Identifier: MIT
# Stops the configuration early, with the reason, when this compiler cannot build libFuzzer
# targets: only Clang ships libFuzzer, and some Clang installs lack its runtime.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KESTRUNE_FUZZ needs Clang for libFuzzer, but the C++ compiler is "
                      "${CMAKE_CXX_COMPILER_ID}; configure with -DCMAKE_CXX_COMPILER=clang++.")
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,address,undefined")
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] KESTRUNE_LIBFUZZER_WORKS)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT KESTRUNE_LIBFUZZER_WORKS)
  message(FATAL_ERROR "KESTRUNE_FUZZ: ${CMAKE_CXX_COMPILER} cannot link with -fsanitize=fuzzer "
                      "(is the compiler-rt runtime installed?); see CMakeFiles/CMakeError.log.")
endif()
