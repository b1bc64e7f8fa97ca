// SPDX-License-Identifier: MIT
// The table of POSIX calls, filled with the system's own.
#include "platform/system_calls.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace kestrune::platform::detail {

namespace {

// open() takes its mode through "...", which a function pointer cannot hold.
int open_with_mode(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

}  // namespace

SystemCalls system_calls = {open_with_mode, ::read, ::write, ::fsync, ::close, ::rename, ::link, ::unlink, ::flock};

}  // namespace kestrune::platform::detail
