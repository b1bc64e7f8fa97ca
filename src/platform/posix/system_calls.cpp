// SPDX-License-Identifier: MIT
// The table of system calls, filled with the system's own and with the extras this build has.
#include "platform/posix/system_calls.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "platform/posix/system_extras.hpp"

namespace kestrune::platform::detail {

namespace {

// open() takes its mode through "...", which a function pointer cannot hold.
int open_at(int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); }

int rename_at(int from_folder, const char* from, int to_folder, const char* to) {
    return ::renameat(from_folder, from, to_folder, to);
}

// A hard link to the entry itself: a link at `from` is linked, never followed.
int link_at(int from_folder, const char* from, int to_folder, const char* to) {
    return ::linkat(from_folder, from, to_folder, to, 0);
}

int unlink_at(int folder, const char* name) { return ::unlinkat(folder, name, 0); }

}  // namespace

SystemCalls system_calls = {open_at,
                            extras::open_path_folder,
                            ::read,
                            ::write,
                            ::fsync,
                            ::close,
                            ::fchown,
                            rename_at,
                            extras::rename_exclusive,
                            extras::exchange,
                            link_at,
                            unlink_at,
                            ::flock,
                            extras::bind_abstract,
                            extras::peer_user,
                            extras::flock_holder,
                            extras::list_attributes,
                            extras::get_attribute,
                            extras::set_attribute,
                            extras::copy_access_control};

}  // namespace kestrune::platform::detail
