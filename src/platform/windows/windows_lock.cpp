// SPDX-License-Identifier: MIT
// Kestrune.lock: made by the game and deleted when it closes, or the player's own, kept.
#include "platform/windows/windows_lock.hpp"

#include <string>

#include "platform/file_names.hpp"
#include "platform/windows/windows_calls.hpp"
#include "platform/windows/windows_files.hpp"
#include "platform/windows/windows_text.hpp"

namespace kestrune::platform::detail {

namespace {

constexpr DWORD own_lock_file = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE;

// Opens the lock file at `path` without sharing: a new one of the game's own, or the one already
// there. A few tries, for a lock file that another game deletes between the two opens.
HANDLE open_lock_file(const std::wstring& path) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        HANDLE file =
            windows_calls.create_file(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, own_lock_file);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
        file = windows_calls.create_file(path.c_str(), GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// A lock that another game holds leaves the one this store holds, if any, as it was.
FolderLock WindowsFolderLock::lock(const std::string& folder) {
    const std::string path = folder.empty() || folder == "." ? lock_file_name : folder + "\\" + lock_file_name;
    HANDLE file = open_lock_file(wide(path));
    if (file != INVALID_HANDLE_VALUE) {
        unlock();
        held_ = file;
        return {LockStatus::held, {}};
    }
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) return {LockStatus::held_by_another, {}};
    return {LockStatus::not_possible, windows_reason(error)};
}

void WindowsFolderLock::unlock() {
    if (held_ == INVALID_HANDLE_VALUE) return;
    windows_calls.close_handle(held_);
    held_ = INVALID_HANDLE_VALUE;
}

}  // namespace kestrune::platform::detail
