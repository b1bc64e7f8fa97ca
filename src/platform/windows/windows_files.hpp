// SPDX-License-Identifier: MIT
// What the save's Windows code shares: the system's words for an error, the file that a path
// leads to, and what is at a path now. Paths are UTF-8, as everywhere in the game.
// Included only by the platform files.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/file_names.hpp"
#include "platform/save_store.hpp"

namespace kestrune::platform::detail {

// The system's words for an error code, without the final period and line end.
std::string windows_reason(DWORD code);

// "what: the system's words" for `code`.
std::string windows_failure(const char* what, DWORD code);

// What is at a path, as far as a save cares.
enum class Found { nothing, file, folder };
Found what_is_at(const std::string& path);

// The file a save at `path` replaces: `path` itself, or the regular file a link there leads to,
// so that the link stays.
std::string target_of(const std::string& path);

// The full path of `path`, which ReplaceFileW needs; `path` itself where there is none.
std::wstring full_path(const std::string& path);

// What is at `path` now: its bytes when it is a regular file of at most `limit`. A folder is
// found and never opened; a file that another program holds without sharing cannot be read.
SmallFile read_small_file(const std::string& path, std::size_t limit);

// Removes the temporary files of the file at `place` that an interrupted replacement left, and
// with `older_name` also the fixed name `place` + ".tmp" that older versions used. Folders are
// left alone; a link is removed itself, never what it points to.
void remove_temporaries(const FilePlace& place, bool older_name);

}  // namespace kestrune::platform::detail
