// SPDX-License-Identifier: MIT
// Looking at a file that must be small and regular through POSIX calls, without ever blocking on
// it or following a link: the save when it is read, and what a replacement displaced or a crash
// left. Included only by the platform files.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/posix/posix_files.hpp"
#include "platform/save_store.hpp"

namespace kestrune::platform::detail {

// read() retried when a signal interrupts it.
ssize_t read_retrying(int fd, char* buffer, std::size_t size);

// What is at `name` in the open `folder` now: its bytes when it is a regular file of at most
// `limit`; anything else is found and never opened, a link there is never followed.
SmallFile read_small_file_in(int folder, const std::string& name, std::size_t limit);

// The same at the place a save's path leads to, with why it could not be looked at.
SmallFile read_small_file_at(const Location& at, std::size_t limit);

// True when `later` is what `looked` found: the same bytes, or, where either has none to
// compare, the same file on the disk, unmodified.
bool still_the_file_looked_at(const SmallFile& looked, const SmallFile& later);

// True when `one` and `other` in the open `folder` are regular files with the same bytes, read
// piece by piece whatever their size; false when either cannot be read.
bool files_hold_same_bytes(int folder, const std::string& one, const std::string& other);

}  // namespace kestrune::platform::detail
