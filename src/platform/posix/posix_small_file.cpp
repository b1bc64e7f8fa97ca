// SPDX-License-Identifier: MIT
// Reading a small regular file through the table of POSIX calls.
#include "platform/posix/posix_small_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/english.hpp"
#include "platform/posix/system_calls.hpp"
#include "platform/posix/system_extras.hpp"

namespace kestrune::platform::detail {

namespace {

FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_mode & S_IFMT), static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino), static_cast<std::uint64_t>(status.st_size),
            extras::modified_nanoseconds(status)};
}

SmallFile cannot_read(SmallFile file, int error) {
    file.found = true;
    file.unreadable = std::strerror(error);
    return file;
}

// The bytes of the open `fd`, in small pieces, so that a save of a few hundred bytes costs no
// more memory; a file that grew past the limit since the look is seen to be too big, and not kept.
SmallFile read_contents(SmallFile file, int fd, std::size_t limit) {
    std::string bytes;
    std::array<char, 4096> piece{};
    for (;;) {
        const ssize_t n = read_retrying(fd, piece.data(), piece.size());
        if (n < 0) return cannot_read(file, errno);
        if (n == 0) break;
        bytes.append(piece.data(), static_cast<std::size_t>(n));
        if (bytes.size() > limit) return file;
    }
    file.contents = std::move(bytes);
    return file;
}

// A regular file opened for reading without following a link or waiting on it, with its status.
Descriptor open_regular(int folder, const std::string& name, struct stat& status) {
    Descriptor fd(open_file(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd && (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))) return Descriptor();
    return fd;
}

// Reads as much of `size` bytes as there are; -1 on an error.
ssize_t read_up_to(int fd, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read_retrying(fd, buffer + got, size - got);
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

ssize_t read_retrying(int fd, char* buffer, std::size_t size) {
    ssize_t n = 0;
    do {
        n = system_calls.read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

SmallFile read_small_file_in(int folder, const std::string& name, std::size_t limit) {
    SmallFile file;
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? file : cannot_read(file, errno);
    file.found = true;
    file.identity = identity_of(status);
    // Looked at before opening, so that a FIFO or a device is never opened at all.
    const auto fits = [&] { return S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) <= limit; };
    if (!fits()) return file;
    const Descriptor fd(open_file(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    // Not there any more, or a link now: a file that does not load. Anything else stops the game.
    if (!fd) return errno == ENOENT || errno == ELOOP ? file : cannot_read(file, errno);
    // The name may lead elsewhere since the look: what was opened is what counts.
    if (fstat(fd.get(), &status) != 0) return cannot_read(file, errno);
    file.identity = identity_of(status);
    if (!fits()) return file;
    return read_contents(file, fd.get(), limit);
}

// The path could be looked at, so a folder that cannot be opened is one that cannot be listed,
// where the system cannot hold a folder for paths only: the file itself may well be readable.
SmallFile read_small_file_at(const Location& at, std::size_t limit) {
    if (at.error != 0) return cannot_read({}, at.error);
    if (at.folder) return read_small_file_in(at.folder.get(), at.place.name, limit);
    if (at.folder_error == ENOENT || at.folder_error == ENOTDIR) return {};
    SmallFile file = cannot_read({}, at.folder_error);
    if (at.folder_error == EACCES) file.unreadable = english("its folder cannot be listed");
    return file;
}

bool still_the_file_looked_at(const SmallFile& looked, const SmallFile& later) {
    if (looked.found != later.found) return false;
    if (!looked.found) return true;
    if (looked.contents && later.contents) return *looked.contents == *later.contents;
    return looked.identity == later.identity;
}

bool files_hold_same_bytes(int folder, const std::string& one, const std::string& other) {
    struct stat one_status {};
    struct stat other_status {};
    const Descriptor first = open_regular(folder, one, one_status);
    const Descriptor second = open_regular(folder, other, other_status);
    if (!first || !second || one_status.st_size != other_status.st_size) return false;
    std::array<char, 4096> first_piece{};
    std::array<char, 4096> second_piece{};
    for (;;) {
        const ssize_t n = read_up_to(first.get(), first_piece.data(), first_piece.size());
        if (n < 0 || read_up_to(second.get(), second_piece.data(), second_piece.size()) != n) return false;
        if (n == 0) return true;
        if (std::memcmp(first_piece.data(), second_piece.data(), static_cast<std::size_t>(n)) != 0) return false;
    }
}

}  // namespace kestrune::platform::detail
