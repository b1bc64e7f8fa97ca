// SPDX-License-Identifier: MIT
// What the save's file work on every platform shares: the text of a failed step, the names of
// temporary files and copies, and where a save's path leads. Included only by the platform files.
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

// A fresh temporary name for replacing the file named `name`, for the same folder: the name
// plus ".tmp-" and twelve random letters and digits, so that no one can plant a file there in
// advance. A name too long to take that much more is cut short first.
std::string temporary_name_for(const std::string& name);

// Where those letters come from: random_letters, unless a test scripts them.
std::string random_letters(std::size_t count);
extern std::string (*temporary_letters)(std::size_t count);

// The name of copy `number` (1, 2, ...) of the file named `name`: name + suffix, then
// name + suffix + ".2" and so on, cut short like temporary names.
std::string copy_name_for(const std::string& name, const std::string& suffix, int number);

// The characters that end a folder's name in a path.
#ifdef _WIN32
inline constexpr const char* path_separators = "/\\";
#else
inline constexpr const char* path_separators = "/";
#endif

// A file's place: its folder as a path ending in a separator (empty: the working folder) and its
// name there.
struct SavePlace {
    std::string folder;
    std::string name;
};
SavePlace split_path(const std::string& path);

// The place of the file that replace_file(path) replaces: `path` itself, or the file its links
// lead to as each system follows them; nothing when the path cannot be looked at.
std::optional<SavePlace> followed_place(const std::string& path);

// Writes all of `size` bytes to standard output, waiting while it is not ready; 0, or the
// system's error number.
int write_standard_output(const char* data, std::size_t size);

}  // namespace kestrune::platform::detail
