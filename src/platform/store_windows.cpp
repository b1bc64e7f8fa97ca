// SPDX-License-Identifier: MIT
// The save store on Windows: reading the save, its durable replacement (ReplaceFile, which
// keeps the old file's ACLs, or MoveFileEx where there is no old file), copies that never
// replace one another, and the folder's lock, a lock file that the system deletes when the game
// ends.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_names.hpp"
#include "platform/save_store.hpp"

namespace kestrune::platform {

using detail::split_path;

namespace {

// The system's words for an error code, without the final period and line end.
std::string windows_reason(DWORD code) {
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

// "what: the system's reason" for the call that just failed.
std::string failure(const char* what) { return std::string(what) + ": " + windows_reason(GetLastError()); }

// The file a save at `path` replaces: `path` itself, or the regular file a link there leads to,
// so that the link stays.
std::string target_of(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    std::string target;
    BY_HANDLE_FILE_INFORMATION information{};
    char name[4 * MAX_PATH];
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        const DWORD length = GetFinalPathNameByHandleA(file, name, sizeof name, FILE_NAME_NORMALIZED);
        if (length > 0 && length < sizeof name) target.assign(name, length);
    }
    CloseHandle(file);
    return target.empty() ? path : target;
}

// The full path of `path`, which ReplaceFile needs; `path` itself where there is none.
std::string full_path(const std::string& path) {
    char full[4 * MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

std::uint64_t joined(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

// What is at `path` now, as read_small_file describes it. A file that another program holds
// open without sharing (a sync client, a virus scanner) cannot be read.
SmallFile look_at(const std::string& path, std::size_t limit) {
    SmallFile file;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return file;
        file.found = true;
        file.unreadable = windows_reason(error);
        return file;
    }
    file.found = true;
    // A folder is found and never opened.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        file.identity.kind = FILE_ATTRIBUTE_DIRECTORY;
        return file;
    }
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        file.unreadable = windows_reason(GetLastError());
        return file;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information)) {
        const std::uint64_t size = joined(information.nFileSizeHigh, information.nFileSizeLow);
        file.identity = {information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, information.dwVolumeSerialNumber,
                         joined(information.nFileIndexHigh, information.nFileIndexLow), size,
                         static_cast<std::int64_t>(joined(information.ftLastWriteTime.dwHighDateTime,
                                                          information.ftLastWriteTime.dwLowDateTime))};
        if (size <= limit) {
            // Read in small pieces; a file that grew past the limit since the look is too big.
            std::string bytes;
            char piece[4096];
            DWORD n = 0;
            bool failed = false;  // a read that fails is not the end of the file: the file is not read
            for (;;) {
                failed = !ReadFile(handle, piece, sizeof piece, &n, nullptr);
                if (failed || n == 0) break;
                bytes.append(piece, n);
                if (bytes.size() > limit) break;
            }
            if (failed) {
                file.unreadable = windows_reason(GetLastError());
            } else if (bytes.size() <= limit) {
                file.contents = std::move(bytes);
            }
        }
    }
    CloseHandle(handle);
    return file;
}

// A copy of the file at `target` under the first free copy name beside it: a hard link where the
// file system has them, else a move; neither replaces an older copy. Empty when it failed, with
// the last error set.
struct Copy {
    std::string path;
    bool moved = false;
};
std::optional<Copy> keep_copy(const std::string& target, const std::string& suffix) {
    const detail::FilePlace place = split_path(target);
    for (int number = 1; number <= 10000; ++number) {
        Copy copy{place.folder + detail::copy_name_for(place.name, suffix, number)};
        if (CreateHardLinkA(copy.path.c_str(), target.c_str(), nullptr)) return copy;
        if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
        copy.moved = true;
        if (MoveFileExA(target.c_str(), copy.path.c_str(), MOVEFILE_WRITE_THROUGH)) return copy;
        if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) continue;
        return std::nullopt;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return std::nullopt;
}

Replaced replace_file(const std::string& path, const Replacement& replacement) {
    Replaced result;
    const std::string target = target_of(path);
    const DWORD attributes = GetFileAttributesA(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    const bool had_file = exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    const auto failed = [&](std::string reason, bool unchanged = true) {
        result.failure = ReplaceFailure{std::move(reason), had_file && unchanged};
        return result;
    };

    // CREATE_NEW on a fresh name: a file or link planted under any name is never opened.
    const detail::FilePlace place = split_path(target);
    std::string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temporary = place.folder + detail::temporary_name_for(place.name);
        file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return failed(failure("cannot create a temporary file"));

    const auto discard = [&](const char* what, bool unchanged = true) {
        std::string reason = failure(what);
        DeleteFileA(temporary.c_str());
        return failed(std::move(reason), unchanged);
    };
    const auto abandon = [&](const char* what) {
        std::string reason = failure(what);
        CloseHandle(file);
        DeleteFileA(temporary.c_str());
        return failed(std::move(reason));
    };
    std::size_t written = 0;
    const std::string& contents = replacement.contents;
    while (written < contents.size()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size() - written, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(file, contents.data() + written, chunk, &n, nullptr) || n == 0) return abandon("cannot write");
        written += n;
    }
    if (!FlushFileBuffers(file)) return abandon("cannot flush to disk");
    if (!CloseHandle(file)) return discard("cannot close");

    // Right before the replacement: what is there now is kept when it is not what the game last
    // saw, or when what the game saw is to be kept. A folder in the way is never moved: the
    // replacement below fails on it and says so.
    const SmallFile now = look_at(target, replacement.limit);
    const bool changed = !same_file(replacement.last_seen, now);
    const bool keep = now.found && (changed || replacement.keep_last_seen) && now.identity.kind == 0;
    std::optional<Copy> copy;
    if (keep) {
        copy = keep_copy(target, replacement.copy_suffix);
        if (!copy) return discard("cannot keep a copy of the old file");
    }
    // ReplaceFile gives the new file the old one's ACLs and attributes; with no old file left at
    // the name, the new one moves there. A folder is never handed to ReplaceFile, which would move
    // it aside: the move fails on it and says so.
    const bool old_file_stays = now.found && now.identity.kind == 0 && (!copy || !copy->moved);
    const bool replaced = old_file_stays ? ReplaceFileA(full_path(target).c_str(), full_path(temporary).c_str(),
                                                        nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                                         : MoveFileExA(temporary.c_str(), target.c_str(),
                                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) {
        const DWORD error = GetLastError();
        const bool restored =
            !copy || !copy->moved || MoveFileExA(copy->path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        SetLastError(error);
        return discard("cannot replace the old file", restored);
    }
    if (copy) {
        result.kept_as = copy->path;
        result.changed = changed;
    }
    return result;
}

// The lock file in `folder`, which no other process may open while this one runs, deleted by the
// system when the game ends, however it ends.
FolderLock lock_folder(const std::string& folder, HANDLE& held) {
    FolderLock lock;
    const std::string path = folder.empty() || folder == "." ? "Kestrune.lock" : folder + "\\Kestrune.lock";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        held = file;
        lock.status = LockStatus::held;
    } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
        lock.status = LockStatus::held_by_another;
    } else {
        lock.reason = windows_reason(GetLastError());
    }
    return lock;
}

class WindowsStore final : public SaveStore {
public:
    // A save that a link leads elsewhere would need a lock file in that folder, which a synced
    // folder would carry to other machines; only the game's folder is locked.
    SaveLocks lock(const SaveLocation& save) override {
        SaveLocks locks;
        locks.folder = lock_folder(save.folder, held_);
        if (locks.folder.status != LockStatus::held_by_another && target_of(save.path) != save.path)
            locks.save_folder =
                FolderLock{LockStatus::not_possible, "Windows locks only the folder the game starts in"};
        return locks;
    }

    void unlock() override {
        if (held_ == INVALID_HANDLE_VALUE) return;
        CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }

    // Beside the save, and beside the file its link leads to.
    void remove_leftovers(const SaveLocation& save) override {
        const detail::FilePlace here = split_path(save.path);
        detail::remove_temporaries(here, true);
        const detail::FilePlace target = split_path(target_of(save.path));
        if (target.folder != here.folder || target.name != here.name) detail::remove_temporaries(target, false);
    }

    SmallFile read(const SaveLocation& save, std::size_t limit) override { return look_at(save.path, limit); }

    Replaced replace(const SaveLocation& save, const Replacement& replacement) override {
        return replace_file(save.path, replacement);
    }

    std::string failed_save_advice() const override {
        return "Your character is still in play: free some space or fix the folder,\n"
               "then choose 7 again.\n";
    }

private:
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

}  // namespace

SaveStore& system_store() {
    static WindowsStore store;
    return store;
}

}  // namespace kestrune::platform
