// SPDX-License-Identifier: MIT
// What a POSIX system without Linux's extras does instead. A rename that never replaces is a
// hard link and an unlink; nothing can swap two names, hold a folder that cannot be listed, bind
// an abstract socket or tell who holds a lock (ENOTSUP: the store then does without); files have
// no extended attributes to keep, and timestamps count whole seconds.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/system_extras.hpp"

namespace kestrune::platform::detail::extras {

namespace {

int unsupported() {
    errno = ENOTSUP;
    return -1;
}

// The errors of a link that say the file system has no hard links, rather than why this one failed.
bool no_links_here(int error) { return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS; }

}  // namespace

const bool linux_extras = false;

int open_path_folder(const char* /*path*/) {
    errno = EACCES;
    return -1;
}

// A crash between the two calls leaves the file under both names, never under neither.
int rename_exclusive(int from_folder, const char* from, int to_folder, const char* to) {
    if (::linkat(from_folder, from, to_folder, to, 0) != 0) return no_links_here(errno) ? unsupported() : -1;
    return ::unlinkat(from_folder, from, 0);
}

int exchange(int /*from_folder*/, const char* /*from*/, int /*to_folder*/, const char* /*to*/) { return unsupported(); }
int bind_abstract(int /*fd*/, const char* /*name*/) { return unsupported(); }
int peer_user(const char* /*name*/, Holder& /*holder*/) { return unsupported(); }
int flock_holder(dev_t /*device*/, ino_t /*inode*/, Holder& /*holder*/) { return unsupported(); }
ssize_t list_attributes(int /*fd*/, char* /*names*/, std::size_t /*size*/) { return 0; }
ssize_t get_attribute(int /*fd*/, const char* /*name*/, void* /*value*/, std::size_t /*size*/) { return unsupported(); }
int set_attribute(int /*fd*/, const char* /*name*/, const void* /*value*/, std::size_t /*size*/) {
    return unsupported();
}

std::int64_t modified_nanoseconds(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtime) * 1000000000;
}

}  // namespace kestrune::platform::detail::extras
