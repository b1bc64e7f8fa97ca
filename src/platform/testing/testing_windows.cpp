// SPDX-License-Identifier: MIT
// The Windows half of the test seams: planned failures wrap the table of Windows calls, a failed
// ReplaceFileW leaves the files as its documentation says, and a power cut at the end undoes the
// moves that were not written through.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_names.hpp"
#include "platform/testing/testing_plan.hpp"
#include "platform/windows/windows_calls.hpp"
#include "platform/windows/windows_text.hpp"

namespace kestrune::platform::testing {

namespace {

using platform::detail::utf8;
using platform::detail::windows_calls;

// The path each open handle was opened by, the moves made without write-through, and the
// system's calls, kept while the wrappers stand in. Made on first use, as the plans are.
struct Seams {
    std::map<HANDLE, std::string> open_paths;
    std::vector<std::pair<std::wstring, std::wstring>> unwritten_moves;  // from, to
    platform::detail::WindowsCalls real{};
    bool wrapped = false;
};

Seams& seams() {
    static Seams held;
    return held;
}

// True, with the last error set, when a planned failure takes this call.
bool fails(Call call, const std::string& path) {
    const std::optional<int> error = detail::planned_error(call, path);
    if (error) SetLastError(static_cast<DWORD>(*error));
    return error.has_value();
}

std::string path_of(HANDLE handle) {
    const auto found = seams().open_paths.find(handle);
    return found == seams().open_paths.end() ? std::string() : found->second;
}

// An open for writing of a file that is there, which a read-only file refuses.
bool opens_a_file_for_writing(const wchar_t* path, DWORD access, DWORD disposition) {
    return (access & GENERIC_WRITE) != 0 && disposition != CREATE_NEW &&
           GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

HANDLE create_file_call(const wchar_t* path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags) {
    if (fails(Call::create_file, utf8(path))) return INVALID_HANDLE_VALUE;
    if (opens_a_file_for_writing(path, access, disposition) && fails(Call::create_file_for_writing, utf8(path)))
        return INVALID_HANDLE_VALUE;
    HANDLE file = seams().real.create_file(path, access, sharing, disposition, flags);
    if (file != INVALID_HANDLE_VALUE) seams().open_paths[file] = utf8(path);
    return file;
}
BOOL read_file_call(HANDLE file, void* buffer, DWORD size, DWORD* read) {
    return fails(Call::read_file, path_of(file)) ? FALSE : seams().real.read_file(file, buffer, size, read);
}
BOOL write_file_call(HANDLE file, const void* buffer, DWORD size, DWORD* written) {
    return fails(Call::write_file, path_of(file)) ? FALSE : seams().real.write_file(file, buffer, size, written);
}
BOOL flush_file_buffers_call(HANDLE file) {
    return fails(Call::flush_file_buffers, path_of(file)) ? FALSE : seams().real.flush_file_buffers(file);
}
// A close that fails still closes: the handle is gone either way.
BOOL close_handle_call(HANDLE handle) {
    const bool failing = fails(Call::close_handle, path_of(handle));
    const DWORD error = GetLastError();
    seams().open_paths.erase(handle);
    const BOOL closed = seams().real.close_handle(handle);
    if (!failing) return closed;
    SetLastError(error);
    return FALSE;
}

// What ReplaceFileW's documentation says a failure leaves: with ERROR_UNABLE_TO_MOVE_REPLACEMENT_2
// the old file under the backup name (or another name without one), with
// ERROR_UNABLE_TO_MOVE_REPLACEMENT and no backup name no old file at all, and otherwise both
// files under their own names. The new file keeps its name every time.
void leave_as_a_failed_replace_does(const wchar_t* replaced, const wchar_t* backup, int error) {
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        const std::wstring elsewhere = backup != nullptr ? backup : std::wstring(replaced) + L"~";
        seams().real.move_file(replaced, elsewhere.c_str(), MOVEFILE_REPLACE_EXISTING);
    } else if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT && backup == nullptr) {
        seams().real.delete_file(replaced);
    }
}
BOOL replace_file_call(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup, DWORD flags) {
    if (const std::optional<int> error = detail::planned_error(Call::replace_file, utf8(replaced))) {
        leave_as_a_failed_replace_does(replaced, backup, *error);
        SetLastError(static_cast<DWORD>(*error));
        return FALSE;
    }
    return seams().real.replace_file(replaced, replacement, backup, flags);
}

BOOL move_file_call(const wchar_t* from, const wchar_t* to, DWORD flags) {
    if (fails(Call::move_file, utf8(from))) return FALSE;
    if (seams().real.move_file(from, to, flags) == 0) return FALSE;
    if ((flags & MOVEFILE_WRITE_THROUGH) == 0) seams().unwritten_moves.emplace_back(from, to);
    return TRUE;
}
BOOL delete_file_call(const wchar_t* path) {
    return fails(Call::delete_file, utf8(path)) ? FALSE : seams().real.delete_file(path);
}

// The power goes: the moves that were not written through are undone, the last first, as a disk
// that had not recorded them yet would show.
void cut_the_power() {
    const auto& moves = seams().unwritten_moves;
    std::for_each(moves.rbegin(), moves.rend(), [](const auto& move) {
        seams().real.move_file(move.second.c_str(), move.first.c_str(), MOVEFILE_REPLACE_EXISTING);
    });
}

}  // namespace

bool linux_extras() { return false; }

// The game's own Kestrune.lock goes when the game ends.
std::string folder_lock_file() { return {}; }

// Puts the wrappers in the table, once; with nothing planned they call the real system.
void detail::wrap() {
    Seams& held = seams();
    if (held.wrapped) return;
    held.wrapped = true;
    held.real = windows_calls;
    windows_calls = {create_file_call,  read_file_call,    write_file_call, flush_file_buffers_call,
                     close_handle_call, replace_file_call, move_file_call,  delete_file_call};
    platform::detail::temporary_letters = detail::scripted_or_random;
}

const std::map<std::string, Call>& detail::call_names() {
    static const std::map<std::string, Call> calls = {{"CreateFileW", Call::create_file},
                                                      {"CreateFileW(GENERIC_WRITE)", Call::create_file_for_writing},
                                                      {"ReadFile", Call::read_file},
                                                      {"WriteFile", Call::write_file},
                                                      {"FlushFileBuffers", Call::flush_file_buffers},
                                                      {"CloseHandle", Call::close_handle},
                                                      {"ReplaceFileW", Call::replace_file},
                                                      {"MoveFileExW", Call::move_file},
                                                      {"DeleteFileW", Call::delete_file}};
    return calls;
}

const std::map<std::string, int>& detail::error_names() {
    static const std::map<std::string, int> errors = {
        {"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED},
        {"ERROR_ALREADY_EXISTS", ERROR_ALREADY_EXISTS},
        {"ERROR_DISK_FULL", ERROR_DISK_FULL},
        {"ERROR_FILE_EXISTS", ERROR_FILE_EXISTS},
        {"ERROR_FILE_NOT_FOUND", ERROR_FILE_NOT_FOUND},
        {"ERROR_HANDLE_DISK_FULL", ERROR_HANDLE_DISK_FULL},
        {"ERROR_LOCK_VIOLATION", ERROR_LOCK_VIOLATION},
        {"ERROR_NOT_SAME_DEVICE", ERROR_NOT_SAME_DEVICE},
        {"ERROR_PATH_NOT_FOUND", ERROR_PATH_NOT_FOUND},
        {"ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION},
        {"ERROR_TOO_MANY_OPEN_FILES", ERROR_TOO_MANY_OPEN_FILES},
        {"ERROR_UNABLE_TO_MOVE_REPLACEMENT", ERROR_UNABLE_TO_MOVE_REPLACEMENT},
        {"ERROR_UNABLE_TO_MOVE_REPLACEMENT_2", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2},
        {"ERROR_UNABLE_TO_REMOVE_REPLACED", ERROR_UNABLE_TO_REMOVE_REPLACED},
        {"ERROR_WRITE_FAULT", ERROR_WRITE_FAULT}};
    return errors;
}

void detail::plan_system_from_environment() {
    if (std::getenv("KESTRUNE_POWER_CUT_AT_EXIT") == nullptr) return;
    wrap();
    std::atexit(cut_the_power);
}

}  // namespace kestrune::platform::testing
