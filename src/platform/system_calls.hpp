// SPDX-License-Identifier: MIT
// The system calls that the save's files, the folder locks and standard output make on POSIX, in
// one table, as SQLite's OS layer keeps its own: the game always runs the real calls, and a test
// build may swap an entry to make a call fail as a disk or a file system would
// (platform/testing.hpp). File calls name a file by an open folder and a name in it.
// Included only by the platform files.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstddef>

namespace kestrune::platform::detail {

struct SystemCalls {
    int (*open)(int folder, const char* name, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*write)(int fd, const void* buffer, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(int from_folder, const char* from, int to_folder, const char* to);
    // A rename that fails with EEXIST rather than replace what is at `to`.
    int (*rename_exclusive)(int from_folder, const char* from, int to_folder, const char* to);
    int (*link)(int from_folder, const char* from, int to_folder, const char* to);
    int (*unlink)(int folder, const char* name);
    int (*flock)(int fd, int operation);
    int (*bind)(int fd, const sockaddr* address, socklen_t length);
    ssize_t (*list_attributes)(int fd, char* names, std::size_t size);
    ssize_t (*get_attribute)(int fd, const char* name, void* value, std::size_t size);
    int (*set_attribute)(int fd, const char* name, const void* value, std::size_t size);
};

// The calls in use: the system's own unless a test changed them.
extern SystemCalls system_calls;

}  // namespace kestrune::platform::detail
