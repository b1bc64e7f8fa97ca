// SPDX-License-Identifier: MIT
// Numbered copies through the table of POSIX calls.
#include "platform/posix/posix_copies.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <set>
#include <string>

#include "platform/file_names.hpp"
#include "platform/posix/posix_files.hpp"
#include "platform/posix/posix_new_file.hpp"
#include "platform/posix/posix_small_file.hpp"
#include "platform/posix/system_calls.hpp"

namespace kestrune::platform::detail {

namespace {

// The copy numbers taken in `folder` now, from one listing, so that ten thousand copies cost
// no ten thousand tries. A folder that cannot be listed lists none: each name is then tried.
std::set<long> taken_numbers(int folder, const std::string& name, const std::string& suffix) {
    std::set<long> taken;
    const int fd = open_file(folder, ".", O_RDONLY | O_DIRECTORY);
    DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
    if (listing == nullptr) {
        if (fd >= 0) system_calls.close(fd);
        return taken;
    }
    const std::string first = copy_name_for(name, suffix, 1);
    while (const dirent* entry = readdir(listing)) {
        const std::string entry_name = entry->d_name;
        if (entry_name == first) taken.insert(1);
        const auto dot = entry_name.find_last_of('.');
        const std::string digits = dot == std::string::npos ? std::string() : entry_name.substr(dot + 1);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long number = std::stol(digits);
        if (number >= 2 && copy_name_for(name, suffix, static_cast<int>(number)) == entry_name) taken.insert(number);
    }
    closedir(listing);
    return taken;
}

// The next number after `number` that the listing did not show taken.
long next_free(long number, const std::set<long>& taken) {
    do {
        ++number;
    } while (taken.contains(number));
    return number;
}

// A link is copied as a new link to the same place, which symlinkat never puts over anything.
bool copy_link(int folder, const std::string& from, const std::string& to) {
    std::array<char, 4096> target{};
    const ssize_t length = readlinkat(folder, from.c_str(), target.data(), target.size() - 1);
    return length >= 0 && symlinkat(target.data(), folder, to.c_str()) == 0;
}

// Copies the bytes of the regular file `from` into `to`, a new file created with O_EXCL, flushed
// like a save and given the likeness of `from`; on failure `to` is gone again. A link is copied
// as a link.
bool copy_bytes(int folder, const std::string& from, const std::string& to, const Flush& flush,
                ReplacementReport& notes) {
    struct stat entry {};
    if (fstatat(folder, from.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode))
        return copy_link(folder, from, to);
    const Descriptor source(open_file(folder, from, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (!source || fstat(source.get(), &status) != 0) return false;
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return false;
    }
    const int fd = open_file(folder, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    take_after(source.get(), status, fd, notes);
    std::array<char, 4096> piece{};
    ssize_t n = 0;
    while ((n = read_retrying(source.get(), piece.data(), piece.size())) > 0)
        if (!write_all(fd, piece.data(), static_cast<std::size_t>(n))) break;
    const bool written = n == 0 && flush(fd);
    int cause = errno;
    const bool closed = system_calls.close(fd) == 0;
    if (written && closed) return true;
    if (written) cause = errno;
    system_calls.unlink(folder, to.c_str());
    errno = cause;
    return false;
}

}  // namespace

std::optional<Copy> keep_copy(int folder, const std::string& from, const std::string& name, const std::string& suffix,
                              bool free_the_name, const Flush& flush, ReplacementReport& notes) {
    const std::set<long> taken = taken_numbers(folder, name, suffix);
    const auto free_name = [&](Copy copy) {
        if (free_the_name && !copy.moved) system_calls.unlink(folder, from.c_str());
        return copy;
    };
    for (long number = next_free(0, taken);; number = next_free(number, taken)) {
        Copy copy{copy_name_for(name, suffix, static_cast<int>(number))};
        const char* to = copy.name.c_str();
        if (system_calls.link(folder, from.c_str(), folder, to) == 0) return free_name(copy);
        if (errno == EEXIST) continue;
        copy.moved = true;
        if (system_calls.rename_exclusive(folder, from.c_str(), folder, to) == 0) return free_name(copy);
        if (errno == EEXIST) continue;
        copy.moved = false;
        if (copy_bytes(folder, from, copy.name, flush, notes)) return free_name(copy);
        if (errno != EEXIST) return std::nullopt;
    }
}

}  // namespace kestrune::platform::detail
