// SPDX-License-Identifier: MIT
// The system calls that the save's files, the folder locks and standard output make on POSIX, in
// one table, as SQLite's OS layer keeps its own: the game always runs the real calls, and a test
// build may swap an entry to make a call fail as a disk or a file system would
// (platform/testing/planted_failures.hpp). File calls name a file by an open folder and a name in it. The entries
// that only Linux has come from linux_calls.cpp, or from portable_calls.cpp, which answers
// ENOTSUP where the system has no such call (system_extras.hpp). Included only by the platform files.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace kestrune::platform::detail {

// Who holds a lock: the user and the groups of the process that holds it.
struct Holder {
    uid_t user = 0;
    std::vector<gid_t> groups;
};

struct SystemCalls {
    int (*open)(int folder, const char* name, int flags, mode_t mode);
    // The folder at `path` held open for paths only, where it may be written but not listed;
    // EACCES where the system cannot.
    int (*open_path_folder)(const char* path);
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*write)(int fd, const void* buffer, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*rename)(int from_folder, const char* from, int to_folder, const char* to);
    // A rename that fails with EEXIST rather than replace what is at `to`; EINVAL or ENOTSUP
    // where the file system or the system cannot.
    int (*rename_exclusive)(int from_folder, const char* from, int to_folder, const char* to);
    // Swaps the two names atomically; EINVAL or ENOTSUP where the file system or system cannot.
    int (*exchange)(int from_folder, const char* from, int to_folder, const char* to);
    int (*link)(int from_folder, const char* from, int to_folder, const char* to);
    int (*unlink)(int folder, const char* name);
    int (*flock)(int fd, int operation);
    // Binds the Unix socket `fd` to the abstract name `name`: EADDRINUSE when it is taken.
    int (*bind_abstract)(int fd, const char* name);
    // Who listens on the abstract name `name`; ECONNREFUSED when nobody listens there.
    int (*peer_user)(const char* name, Holder& holder);
    // Who holds a flock on the file with this device and inode.
    int (*flock_holder)(dev_t device, ino_t inode, Holder& holder);
    ssize_t (*list_attributes)(int fd, char* names, std::size_t size);
    ssize_t (*get_attribute)(int fd, const char* name, void* value, std::size_t size);
    int (*set_attribute)(int fd, const char* name, const void* value, std::size_t size);
    // Gives `to` the access control list of `from` where the system keeps one apart from the
    // extended attributes; ENOTSUP where there is none to give.
    int (*copy_access_control)(int from, int to);
};

// The calls in use: the system's own unless a test changed them.
extern SystemCalls system_calls;

}  // namespace kestrune::platform::detail
