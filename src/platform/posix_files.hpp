// SPDX-License-Identifier: MIT
// The save's files through POSIX calls (platform_posix_files.cpp), shared by the terminal build
// and the browser build, whose in-memory file system answers the same calls. Each of the two
// provides the steps that make a replacement last. Included only by the platform files.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace kestrune::platform::detail {

// open() as the save's files need it: retried when a signal interrupts it, closed on exec, and
// never on descriptor 0, 1 or 2.
int open_file(const std::string& path, int flags, mode_t mode = 0);

// Makes the bytes written to `fd` last; false with errno set when that failed.
bool flush_file(int fd);

// Makes the renames just done in `folder` (empty: the working folder) last, once the new file is
// in place. Empty when the replacement may count as done; otherwise why not, and the folder is as
// it was before the replacement.
std::optional<std::string> make_folder_durable(const std::string& folder);

}  // namespace kestrune::platform::detail
