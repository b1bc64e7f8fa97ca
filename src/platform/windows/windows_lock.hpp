// SPDX-License-Identifier: MIT
// The folder's lock on Windows. Included only by the platform files.
#pragma once

#include <windows.h>

#include <string>

#include "platform/save_store.hpp"

namespace kestrune::platform::detail {

// A hidden file, Kestrune.lock, held open without sharing while the game plays: another game
// cannot open it, on this machine or on another that shares the folder. The game's own lock file
// is deleted by the system when the game ends, however it ends; a Kestrune.lock that was there
// before is the player's, held open for reading only (so a read-only one locks too) and kept.
class WindowsFolderLock {
public:
    FolderLock lock(const std::string& folder);
    void unlock();

private:
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

}  // namespace kestrune::platform::detail
