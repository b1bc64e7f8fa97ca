// SPDX-License-Identifier: MIT
// The table of Windows calls, filled with the system's own.
#include "platform/windows/windows_calls.hpp"

namespace kestrune::platform::detail {

namespace {

// Each wrapper sets the arguments that the table leaves out to null, so that it fits its entry's
// signature.
HANDLE create_file(const wchar_t* path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags) {
    return CreateFileW(path, access, sharing, nullptr, disposition, flags, nullptr);
}

// No OVERLAPPED is passed, so the read starts at the handle's current position and returns only
// when it is done.
BOOL read_file(HANDLE file, void* buffer, DWORD size, DWORD* read) {
    return ReadFile(file, buffer, size, read, nullptr);
}

BOOL write_file(HANDLE file, const void* buffer, DWORD size, DWORD* written) {
    return WriteFile(file, buffer, size, written, nullptr);
}

// ReplaceFileW's two reserved arguments are always null here.
BOOL replace_file(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup, DWORD flags) {
    return ReplaceFileW(replaced, replacement, backup, flags, nullptr, nullptr);
}

}  // namespace

// The table is filled by position, so the order must follow WindowsCalls' fields; calls whose
// signatures already fit go in directly.
WindowsCalls windows_calls = {create_file, read_file,    write_file,  FlushFileBuffers,
                              CloseHandle, replace_file, MoveFileExW, DeleteFileW};

}  // namespace kestrune::platform::detail
