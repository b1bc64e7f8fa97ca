// SPDX-License-Identifier: MIT
// The files of recordings, named by the player: one made new and written as the game goes, one
// read whole for a replay. Names are UTF-8; on Windows they may be in any script.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::platform {

// A file this program created; it is closed with the object.
class NewFile {
public:
    virtual ~NewFile() = default;
    // Writes all of `bytes` through to the system, so that a kill loses none of them; empty, or
    // the system's reason why that failed.
    virtual std::string write(std::string_view bytes) = 0;
};

struct CreatedFile {
    std::unique_ptr<NewFile> file;  // null when it could not be created
    std::string failure;            // the system's reason why
};

// Creates the file at `path`, which must not exist: nothing that is there is ever replaced.
CreatedFile create_new_file(const std::string& path);

struct WholeFile {
    std::optional<std::string> contents;  // nothing when it could not be read, or is too big
    std::string failure;                  // the system's reason why, or why it is too big
};

// Reads the file at `path`, of at most `limit` bytes.
WholeFile read_whole_file(const std::string& path, std::size_t limit);

}  // namespace kestrune::platform
