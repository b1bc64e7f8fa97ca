// SPDX-License-Identifier: MIT
// The system calls that the save's files and the folder's lock make on POSIX, in one table, as
// SQLite's OS layer keeps its own: the game always runs the real calls, and a test build may
// swap an entry to make a call fail as a disk or a file system would (platform/testing.hpp).
// Included only by the platform files.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace kestrune::platform::detail {

struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*write)(int fd, const void* buffer, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*flock)(int fd, int operation);
};

// The calls in use: the system's own unless a test changed them.
extern SystemCalls system_calls;

}  // namespace kestrune::platform::detail
