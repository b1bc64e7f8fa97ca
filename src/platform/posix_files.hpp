// SPDX-License-Identifier: MIT
// The save's files through POSIX calls (platform_posix_files.cpp), shared by the terminal build,
// the folder locks and the browser build, whose in-memory file system answers the same calls.
// Each of the two builds provides the steps that make a replacement last. Included only by the
// platform files.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/detail.hpp"

namespace kestrune::platform::detail {

// openat() as the save's files need it: retried when a signal interrupts it, closed on exec, and
// never on descriptor 0, 1 or 2.
int open_file(int folder, const std::string& name, int flags, mode_t mode = 0);

// `fd` itself when it is above descriptors 0, 1 and 2, or -1; else a copy of it above them, the
// number it had then taken by /dev/null opened read-only. With a standard stream closed, a file
// would get its number and the game's text would land in the file; taken by /dev/null, the
// number stays one that writes fail on. -1 with errno set when no copy could be made.
int above_standard_streams(int fd);

// Keeps a descriptor open for as long as it lives.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Where a save's path leads, as the link rule lets the game follow it (see replace_file).
struct Location {
    SavePlace place;               // the file's folder and name
    Descriptor folder;             // that folder, held open: every step acts on it
    bool folder_readable = false;  // open for reading (fsync and flock need that), not for paths only
    int folder_error = 0;          // why the folder could not be opened, when it could not
    int error = 0;                 // why the path could not be looked at: permissions, an I/O error
};
Location locate(const std::string& path);

// The folder at `path` held open: for reading where allowed (fsync and flock need that), else,
// in a folder that may be written but not listed, for paths only. Says which in `readable`.
Descriptor open_folder(const std::string& path, bool& readable);

// Makes the bytes written to `fd` last; false with errno set when that failed.
bool flush_file(int fd);

// Makes the renames just done in the folder last, once the new file is in place. Empty when the
// replacement may count as done; otherwise why not, and the folder is as it was before.
std::optional<std::string> make_folder_durable(const Location& at);

}  // namespace kestrune::platform::detail
