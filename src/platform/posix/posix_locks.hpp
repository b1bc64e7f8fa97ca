// SPDX-License-Identifier: MIT
// The folder locks on POSIX (posix_locks.cpp). Included only by the platform files.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/posix_files.hpp"
#include "platform/posix/posix_lock_file.hpp"
#include "platform/save_store.hpp"

namespace kestrune::platform::detail {

class PosixFolderLocks {
public:
    // The game's folder, then the folder the save's links lead to when that is another.
    SaveLocks lock(const SaveLocation& save);
    void unlock();

private:
    FolderLock lock_folder(const std::string& path);
    std::optional<FolderLock> lock_save_folder(const std::string& path);
    FolderLock lock_open_folder(Descriptor folder, bool readable);
    FolderLock lock_with_file(const Descriptor& folder, const struct stat& status);
    LockFound take_socket(const std::string& name, const struct stat& folder, std::string& reason);
    LockFound take_flock(Descriptor& folder, const struct stat& status, std::string& reason);
    bool save_held_by_another(const std::string& path);

    std::vector<Descriptor> held_;  // the descriptors that hold the locks: a folder's, a socket's or a lock file's
    struct stat game_folder_ {};    // the game's folder, as its lock found it
};

}  // namespace kestrune::platform::detail
