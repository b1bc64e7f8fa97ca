// SPDX-License-Identifier: MIT
// The table of system calls, filled with Linux's own.
#include "platform/system_calls.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

namespace kestrune::platform::detail {

namespace {

// open() takes its mode through "...", which a function pointer cannot hold.
int open_at(int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); }

int rename_at(int from_folder, const char* from, int to_folder, const char* to) {
    return ::renameat(from_folder, from, to_folder, to);
}

int rename_without_replacing(int from_folder, const char* from, int to_folder, const char* to) {
    return ::renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE);
}

// A hard link to the entry itself: a link at `from` is linked, never followed.
int link_at(int from_folder, const char* from, int to_folder, const char* to) {
    return ::linkat(from_folder, from, to_folder, to, 0);
}

int unlink_at(int folder, const char* name) { return ::unlinkat(folder, name, 0); }

int set_attribute(int fd, const char* name, const void* value, std::size_t size) {
    return ::fsetxattr(fd, name, value, size, 0);
}

}  // namespace

SystemCalls system_calls = {open_at, ::read,    ::write, ::fsync, ::close,      rename_at,   rename_without_replacing,
                            link_at, unlink_at, ::flock, ::bind,  ::flistxattr, ::fgetxattr, set_attribute};

}  // namespace kestrune::platform::detail
