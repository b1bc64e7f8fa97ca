// SPDX-License-Identifier: MIT
// New files that take the place of old ones or copy them: created under names no one could have
// planted, given the owner, group, permissions and extended attributes of the file they stand
// for, and written whole. Included only by the platform files.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/save_store.hpp"

namespace kestrune::platform::detail {

// Creates a new file under a fresh temporary name for `name` in `folder`, here and now: a file or
// link planted under any name is never opened. -1 with errno set when none could be made.
int create_temporary(int folder, const std::string& name, mode_t mode, std::string& temporary);

// Gives the new file `fd` the group and permissions of the file `model` (open as `model_fd`, or
// -1), its owner too when the game runs as root, its extended attributes and its access control
// list. What could not be kept is written down in `notes`; permissions whose owner or group could
// not be kept go no further than the old file's others had, and a file whose access control could
// not be kept is its owner's alone.
void take_after(int model_fd, const struct stat& model, int fd, ReplacementReport& notes);

// A new file that root makes in a folder of someone else's belongs to the folder's owner and group.
void give_to_folder_owner(int folder, int fd);

// Writes all of `contents`; false with errno set when a write failed.
bool write_all(int fd, const char* contents, std::size_t size);

}  // namespace kestrune::platform::detail
