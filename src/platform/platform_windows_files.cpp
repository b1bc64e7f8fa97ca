// SPDX-License-Identifier: MIT
// The save's files on Windows: reading the save, its durable replacement with MoveFileEx, and the
// folder's lock, a lock file that the system deletes when the game ends.
#include "platform/platform.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/detail.hpp"

namespace kestrune::platform {

using detail::temporary_name;

namespace {

HANDLE folder_lock = INVALID_HANDLE_VALUE;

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

}  // namespace

SmallFile read_small_file(const std::string& path, std::size_t limit) {
    SmallFile file;
    // A folder cannot be opened this way, and only a file on a disk is read.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        file.found = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        return file;
    }
    file.found = true;
    LARGE_INTEGER size{};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) &&
        static_cast<std::uint64_t>(size.QuadPart) <= limit) {
        // Room for one byte more than allowed, so that a file that grew since is seen to be too big.
        std::string bytes(limit + 1, '\0');
        std::size_t got = 0;
        DWORD n = 1;
        bool failed = false;  // a read that fails is not the end of the file: the file is not read
        while (got < bytes.size() && n > 0) {
            failed = !ReadFile(handle, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr);
            if (failed) break;
            got += n;
        }
        if (!failed && n == 0 && got <= limit) {
            bytes.resize(got);
            file.contents = std::move(bytes);
        }
    }
    CloseHandle(handle);
    return file;
}

std::optional<ReplaceFailure> replace_file(const std::string& path, const std::string& contents,
                                           const std::optional<std::string>& keep_old_suffix) {
    const std::string target = target_of(path);
    const DWORD attributes = GetFileAttributesA(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    const bool had_file = exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    const auto failed = [had_file](std::string reason, bool unchanged = true) {
        return ReplaceFailure{std::move(reason), had_file && unchanged};
    };

    // CREATE_NEW on a fresh name: a file or link planted under any name is never opened.
    std::string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temporary = temporary_name(target);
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
    while (written < contents.size()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size() - written, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(file, contents.data() + written, chunk, &n, nullptr) || n == 0) return abandon("cannot write");
        written += n;
    }
    if (!FlushFileBuffers(file)) return abandon("cannot flush to disk");
    if (!CloseHandle(file)) return discard("cannot close");

    // A folder in the way is never moved: the move below fails on it and says so. Without a hard
    // link the old file is moved to the copy right before the new one takes its place.
    const bool keep = keep_old_suffix && had_file;
    const std::string copy = target + keep_old_suffix.value_or("");
    if (keep) DeleteFileA(copy.c_str());
    const bool move_away = keep && !CreateHardLinkA(copy.c_str(), target.c_str(), nullptr);
    if (move_away && !MoveFileExA(target.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return discard("cannot keep a copy of the old file");
    if (!MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        const bool restored = !move_away || MoveFileExA(copy.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        SetLastError(error);
        return discard("cannot replace the old file", restored);
    }
    return std::nullopt;
}

FolderLock lock_working_folder() {
    FolderLock lock;
    // A lock file that no other process may open while this one runs, deleted by the system when
    // the game ends, however it ends.
    HANDLE file = CreateFileA("Kestrune.lock", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        folder_lock = file;
        lock.status = LockStatus::held;
    } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
        lock.status = LockStatus::held_by_another;
    } else {
        lock.reason = windows_reason(GetLastError());
    }
    return lock;
}

void unlock_working_folder() {
    if (folder_lock == INVALID_HANDLE_VALUE) return;
    CloseHandle(folder_lock);
    folder_lock = INVALID_HANDLE_VALUE;
}

namespace detail {

std::string replaced_file(const std::string& path) { return target_of(path); }

}  // namespace detail

std::string failed_save_advice() {
    return "Your character is still in play: free some space or fix the folder,\n"
           "then choose 7 again.\n";
}

}  // namespace kestrune::platform
