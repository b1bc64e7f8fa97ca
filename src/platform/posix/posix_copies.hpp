// SPDX-License-Identifier: MIT
// The numbered copies that keep a file that must not be lost: made only by calls that never
// replace anything, on any file system. Included only by the platform files.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/save_store.hpp"

namespace kestrune::platform::detail {

// A copy kept of a file, under the copy name.
struct Copy {
    std::string name;
    bool moved = false;  // the file itself took the copy name, so its own name is free
};

// Makes `to` last on the disk; false with errno set when that failed.
using Flush = std::function<bool(int fd)>;

// Keeps the file at `from` in `folder` as the first free copy of the file named `name`
// (name + suffix, then name + suffix + ".2"...): a hard link where the file system has them,
// else a rename that never replaces, else a byte copy into a file that no one else could have
// made. With `free_the_name`, `from` is gone afterwards however the copy was made; without it,
// only the rename moves it. Nothing with `errno` set when no copy could be made; what a byte
// copy could not keep of the file is written down in `notes`.
std::optional<Copy> keep_copy(int folder, const std::string& from, const std::string& name, const std::string& suffix,
                              bool free_the_name, const Flush& flush, ReplacementReport& notes);

}  // namespace kestrune::platform::detail
