// SPDX-License-Identifier: MIT
// What only some systems have, behind one set of names: Linux's calls in linux_calls.cpp, and in
// portable_calls.cpp what any POSIX system can do instead (often nothing: ENOTSUP). The build's
// configure checks choose the file (KESTRUNE_LINUX_EXTRAS). Included only by the platform files.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "platform/posix/system_calls.hpp"

namespace kestrune::platform::detail::extras {

// True when this build has Linux's extras.
extern const bool linux_extras;

int open_path_folder(const char* path);
int rename_exclusive(int from_folder, const char* from, int to_folder, const char* to);
int exchange(int from_folder, const char* from, int to_folder, const char* to);
int bind_abstract(int fd, const char* name);
int peer_user(const char* name, Holder& holder);
int flock_holder(dev_t device, ino_t inode, Holder& holder);
ssize_t list_attributes(int fd, char* names, std::size_t size);
ssize_t get_attribute(int fd, const char* name, void* value, std::size_t size);
int set_attribute(int fd, const char* name, const void* value, std::size_t size);
// Access control lists that the system keeps apart from extended attributes: POSIX.1e's where the
// portable build finds them (acl_calls.cpp), else none (no_acl_calls.cpp; Linux's are attributes).
int copy_access_control(int from, int to);

// When the file was last modified, in nanoseconds, as exactly as the system tells.
std::int64_t modified_nanoseconds(const struct stat& status);

}  // namespace kestrune::platform::detail::extras
