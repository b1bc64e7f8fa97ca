// SPDX-License-Identifier: MIT
// Files and folders through POSIX calls, as the save needs them: descriptors that never take the
// standard streams' numbers, and where a save's path leads by the link rule. Shared by the POSIX
// store, its locks and the browser's store, whose in-memory file system answers the same calls.
// Included only by the platform files.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_names.hpp"

namespace kestrune::platform::detail {

// "what: the system's reason for error".
inline std::string failure(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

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

// The folder at `path` held open: for reading where allowed (fsync and flock need that), else,
// in a folder that may be written but not listed, for paths only where the system can (O_PATH).
// Says which in `readable`.
Descriptor open_folder(const std::string& path, bool& readable);

// Where a save's path leads, as the link rule lets the game follow it (see locate).
struct Location {
    FilePlace place;               // the file's folder and name
    Descriptor folder;             // that folder, held open: every step acts on it
    bool folder_readable = false;  // open for reading (fsync and flock need that), not for paths only
    int folder_error = 0;          // why the folder could not be opened, when it could not
    int error = 0;                 // why the path could not be looked at: permissions, an I/O error
};

// Follows the links at `path` to the file they lead to when that is a regular file or nothing
// yet. Each link is followed only when it belongs to the player (the effective user) or to root,
// and, in a sticky folder that anyone may write to (as /tmp), to the player or to the folder's
// owner, as the kernel's protected_symlinks rule says, whatever the system's setting. A link that
// the rule refuses, a chain longer than the kernel's, a loop, or a link to anything else (a
// folder, a FIFO, a device) leaves the place at `path` itself: the link is what the game then
// finds there, and a save replaces it. Folders along a link's path are the kernel's to follow.
Location locate(const std::string& path);

}  // namespace kestrune::platform::detail
