// SPDX-License-Identifier: MIT
// What the save's file work on every platform shares: the failure a test injected, the text of
// a failed step, and the names of temporary files. Included only by the platform files.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace kestrune::platform::detail {

// "what: the system's reason for error".
inline std::string failure(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// A fresh temporary name for replacing `file`, in its folder: the name plus ".tmp-" and twelve
// random letters and digits, so that no one can plant a file there in advance.
std::string temporary_name(const std::string& file);

// Where those letters come from: `count` letters and digits from the system's entropy, unless a
// test scripts them.
extern std::string (*temporary_letters)(std::size_t count);

// The file that replace_file(path) replaces: `path` itself, or the file its links lead to.
// Each platform resolves links in its own way.
std::string replaced_file(const std::string& path);

}  // namespace kestrune::platform::detail
