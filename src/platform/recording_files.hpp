// SPDX-License-Identifier: MIT
// The files of recordings, named by the player: one made new and written as the game goes, one
// read whole for a replay. Names are UTF-8; on Windows they may be in any script. A recording is
// kept apart from the save's files and from the standard streams, and a file to replay is read
// only when it is a regular file: a stranger's recording must not hang the game or take a name
// that the save needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/save_store.hpp"

namespace kestrune::platform {

// A file this program created; it is closed with the object.
class NewFile {
public:
    virtual ~NewFile() = default;
    // Writes all of `bytes` through to the operating system: a write, not a flush to the disk, so
    // that a kill loses none of them; empty, or the system's reason why that failed.
    virtual std::string write(std::string_view bytes) = 0;
};

struct CreatedFile {
    std::unique_ptr<NewFile> file;  // null when it could not be created
    std::string failure;            // the system's reason why
};

// Creates the file at `path`, which must not exist: nothing that is there is ever replaced. Where
// the system has standard streams, the file never takes one's place, so that with a stream
// closed the game's text cannot land in it.
CreatedFile create_new_file(const std::string& path);

// A file opened to be read, at any place; it is closed with the object.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    // Copies up to `size` bytes from `offset` into `buffer`: how many, 0 at the end; nothing when
    // they could not be read, with the system's reason in `failure`.
    virtual std::optional<std::size_t> read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                               std::string& failure) = 0;
};

struct OpenedFile {
    std::unique_ptr<ReadableFile> file;  // null when it could not be opened
    std::string failure;                 // the system's reason why
    std::uint64_t size = 0;              // its size when it was opened
};

// Opens the file at `path` to be read. Anything but a regular file (a folder, a named pipe, a
// device) is refused at once, without waiting for a writer.
OpenedFile open_to_read(const std::string& path);

// True when `path` names one of the files that the save at `save` takes: the save itself, its
// temporary names, its kept copies and the folder's lock file, in the save's folder or in the
// folder that its links lead to, however the path spells the folder, and whatever the case of
// the name (the file systems of Windows and macOS ignore it).
bool is_a_file_of_the_save(const std::string& path, const SaveLocation& save);

}  // namespace kestrune::platform
