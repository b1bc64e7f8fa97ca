// SPDX-License-Identifier: MIT
// The folder lock of the systems that cannot tell who holds a lock (posix_lock_file.cpp): flock
// on Kestrune.lock, a file in the folder that only those who may write the folder may open.
// Included only by the platform files.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/file_names.hpp"
#include "platform/posix/posix_files.hpp"

namespace kestrune::platform::detail {

// What one way of locking a folder found: taken, held by a game, held by someone who may be no
// game (who cannot play there), or not possible (why in a reason).
enum class LockFound { taken, game, squatter, not_possible };

// Takes the lock of the folder open as `folder` (with `status`) on its lock file, made where it
// is missing. The file lets exactly those open it who may write the folder, as far as its
// permission bits say: they alone can hold any lock on it, so its holder is a game. Taken,
// `held` keeps it. A lock file that others may open too is replaced when nobody holds it.
LockFound take_lock_file(int folder, const struct stat& status, Descriptor& held, std::string& reason);

}  // namespace kestrune::platform::detail
