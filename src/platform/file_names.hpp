// SPDX-License-Identifier: MIT
// The names every store gives the save's files: fresh temporary names, numbered copies, and how a
// path splits into its folder and name. Included only by the platform files.
#pragma once

#include <cstddef>
#include <string>

namespace kestrune::platform::detail {

// A fresh temporary name for replacing the file named `name`, for the same folder: the name
// plus ".tmp-" and twelve random letters and digits, so that no one can plant a file there in
// advance. A name too long to take that much more is cut short first.
std::string temporary_name_for(const std::string& name);

// True when `entry` is a name that temporary_name_for gives for `name`.
bool is_temporary_of(const std::string& entry, const std::string& name);

// Where those letters come from: random_letters, unless a test scripts them.
std::string random_letters(std::size_t count);
extern std::string (*temporary_letters)(std::size_t count);

// The name of copy `number` (1, 2, ...) of the file named `name`: name + suffix, then
// name + suffix + ".2" and so on, cut short like temporary names.
std::string copy_name_for(const std::string& name, const std::string& suffix, int number);

// The file that locks the folder against a second game where the system has no better lock.
inline constexpr const char* lock_file_name = "Kestrune.lock";

// How a file system compares two names: exactly, or whatever their case, as Windows and macOS do.
using SameName = bool (*)(const std::string& a, const std::string& b);

// True when `entry`, a name in the save's folder, is one the save's files take: the save's
// `name`, its temporary names (the older ".tmp" too), its kept copies (name + `suffix`, then +
// ".2" and so on) and the folder's lock file, each compared by `same`.
bool is_save_file_name(const std::string& entry, const std::string& name, const std::string& suffix, SameName same);

// Names that are the same whatever the case of their ASCII letters.
bool same_ignoring_case(const std::string& a, const std::string& b);

// The characters that end a folder's name in a path.
#ifdef _WIN32
inline constexpr const char* path_separators = "/\\";
#else
inline constexpr const char* path_separators = "/";
#endif

// A file's place: its folder as a path ending in a separator (empty: the working folder) and its
// name there.
struct FilePlace {
    std::string folder;
    std::string name;
};
FilePlace split_path(const std::string& path);

}  // namespace kestrune::platform::detail
