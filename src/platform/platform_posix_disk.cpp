// SPDX-License-Identifier: MIT
// What makes the save's files last on a POSIX disk: fsync of the new file and of its folder, and
// what the player can do when a save fails there. The browser build keeps its files in its own
// way (platform_web.cpp).
#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/posix_files.hpp"
#include "platform/system_calls.hpp"

namespace kestrune::platform {

namespace detail {

bool flush_file(int fd) { return system_calls.fsync(fd) == 0; }

// The new file is already in place, so a folder that cannot be synced (some file systems
// refuse, and a folder held for paths only cannot be) does not turn the save into a failure.
std::optional<std::string> make_folder_durable(const Location& at) {
    if (at.folder_readable) system_calls.fsync(at.folder.get());
    return std::nullopt;
}

}  // namespace detail

std::string failed_save_advice() {
    return "Your character is still in play: free some space or fix the folder,\n"
           "then choose 7 again.\n";
}

}  // namespace kestrune::platform
