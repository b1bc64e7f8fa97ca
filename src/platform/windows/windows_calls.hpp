// SPDX-License-Identifier: MIT
// The system calls that the save's files and the folder's lock make on Windows, in one table as
// on POSIX (system_calls.hpp): the game always runs the real calls, and a test build may swap an
// entry to make a call fail as a disk, a file system or another program would
// (platform/testing/planted_failures.hpp). Paths are wide: the game's UTF-8 converted at the call.
// Included only by the platform files.
#pragma once

#include <windows.h>

namespace kestrune::platform::detail {

struct WindowsCalls {
    // CreateFileW without security attributes or template.
    HANDLE (*create_file)(const wchar_t* path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags);
    BOOL (*read_file)(HANDLE file, void* buffer, DWORD size, DWORD* read);
    BOOL (*write_file)(HANDLE file, const void* buffer, DWORD size, DWORD* written);
    BOOL (*flush_file_buffers)(HANDLE file);
    BOOL (*close_handle)(HANDLE handle);
    // ReplaceFileW without its two reserved arguments.
    BOOL (*replace_file)(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup, DWORD flags);
    BOOL (*move_file)(const wchar_t* from, const wchar_t* to, DWORD flags);
    BOOL (*delete_file)(const wchar_t* path);
};

// The calls in use: the system's own unless a test changed them.
extern WindowsCalls windows_calls;

}  // namespace kestrune::platform::detail
