// SPDX-License-Identifier: MIT
// The save's files through POSIX calls: reading it without blocking, and its durable replacement
// with a fresh temporary file and rename. The terminal build and the browser build share it.
#include "platform/posix_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/detail.hpp"
#include "platform/system_calls.hpp"

namespace kestrune::platform {

using detail::failure;
using detail::open_file;
using detail::system_calls;
using detail::temporary_name;

namespace {

// The folder part of a path with its slash; empty for a name in the working folder.
std::string folder_prefix(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

ssize_t read_retrying(int fd, char* buffer, std::size_t size) {
    ssize_t n = 0;
    do {
        n = system_calls.read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// The file that a save at a path replaces, and what is there now.
struct Target {
    std::string path;
    bool exists = false;
    struct stat status {};  // of `path` itself, not of what a link there points to
};

// Follows the links at `path` to the file they lead to when that is a regular file or nothing
// yet: the save then replaces that file and the links stay. A link to anything else (a folder,
// a FIFO, a device, or a chain of more than 40 links) is replaced itself, so that a save never
// touches anything outside the game's folder but a file.
std::optional<Target> find_target(const std::string& path, int& error) {
    Target target{path};
    for (int links = 0; links <= 40; ++links) {
        if (lstat(target.path.c_str(), &target.status) != 0) {
            if (errno != ENOENT) break;
            // Nothing at the end of the links: the save makes the file there.
            target.exists = false;
            return target;
        }
        target.exists = true;
        if (S_ISREG(target.status.st_mode) || (links == 0 && !S_ISLNK(target.status.st_mode))) return target;
        if (!S_ISLNK(target.status.st_mode)) break;
        std::array<char, PATH_MAX> link{};
        const ssize_t length = readlink(target.path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) == link.size()) break;
        const std::string points_to(link.data(), static_cast<std::size_t>(length));
        target.path = points_to.front() == '/' ? points_to : folder_prefix(target.path) + points_to;
    }
    target = Target{path};
    if (lstat(path.c_str(), &target.status) != 0) {
        error = errno;
        return std::nullopt;
    }
    target.exists = true;
    return target;
}

// Keeps `file` as `copy` (replacing an older copy) with a hard link, so that the save's own name
// never goes missing. False where that fails, as on file systems without hard links.
bool keep_by_link(const std::string& file, const std::string& copy) {
    system_calls.unlink(copy.c_str());
    return system_calls.link(file.c_str(), copy.c_str()) == 0;
}

}  // namespace

SmallFile read_small_file(const std::string& path, std::size_t limit) {
    SmallFile file;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        file.found = errno != ENOENT;
        return file;
    }
    file.found = true;
    // Looked at before opening, so that a FIFO or a device is never opened at all.
    const auto fits = [&] { return S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) <= limit; };
    if (!fits()) return file;
    const int fd = open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return file;
    // The path may lead elsewhere since the look: what was opened is what counts.
    if (fstat(fd, &status) == 0 && fits()) {
        // Room for one byte more than allowed, so that a file that grew since is seen to be too big.
        std::string bytes(limit + 1, '\0');
        std::size_t got = 0;
        ssize_t n = 1;
        while (got < bytes.size() && (n = read_retrying(fd, bytes.data() + got, bytes.size() - got)) > 0)
            got += static_cast<std::size_t>(n);
        if (n >= 0 && got <= limit) {
            bytes.resize(got);
            file.contents = std::move(bytes);
        }
    }
    system_calls.close(fd);
    return file;
}

std::optional<ReplaceFailure> replace_file(const std::string& path, const std::string& contents,
                                           const std::optional<std::string>& keep_old_suffix) {
    struct stat status {};
    const bool had_file = stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    const auto failed = [had_file](const char* what, int error, bool unchanged = true) {
        return ReplaceFailure{failure(what, error), had_file && unchanged};
    };
    int error = 0;
    const std::optional<Target> target = find_target(path, error);
    if (!target) return failed("cannot look at the old file", error);
    const bool regular = target->exists && S_ISREG(target->status.st_mode);

    // A fresh name, created here and now: a file or link planted under any name is never opened.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = temporary_name(target->path);
        fd = open_file(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, regular ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failed("cannot create a temporary file", errno);
    // Private until it takes the old file's permissions; where the file system cannot change
    // them, it stays private. A new file has 0666 less the umask, as any new file.
    if (regular) fchmod(fd, target->status.st_mode & 0777);

    const auto abandon = [&](const char* what) {
        const int cause = errno;
        system_calls.close(fd);
        system_calls.unlink(temporary.c_str());
        return failed(what, cause);
    };
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = system_calls.write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no error of its own: errno would be a stale one.
        if (n == 0) errno = EIO;
        if (n <= 0) return abandon("cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (!detail::flush_file(fd)) return abandon("cannot flush to disk");
    const auto discard = [&](const char* what, bool unchanged = true) {
        const int cause = errno;
        system_calls.unlink(temporary.c_str());
        return failed(what, cause, unchanged);
    };
    if (system_calls.close(fd) != 0) return discard("cannot close");

    // A folder in the way is never moved: the rename below fails on it and says so.
    const bool keep = keep_old_suffix && target->exists && !S_ISDIR(target->status.st_mode);
    const std::string copy = target->path + keep_old_suffix.value_or("");
    // Without a hard link the old file is renamed to the copy right before the new one takes its
    // place. A crash between the two renames leaves the copy and no save; the old file did not
    // load, so only this save is lost, as in a crash before it.
    const bool rename_away = keep && !keep_by_link(target->path, copy);
    if (rename_away && system_calls.rename(target->path.c_str(), copy.c_str()) != 0)
        return discard("cannot keep a copy of the old file");
    if (system_calls.rename(temporary.c_str(), target->path.c_str()) != 0) {
        const bool restored = !rename_away || system_calls.rename(copy.c_str(), target->path.c_str()) == 0;
        return discard("cannot replace the old file", restored);
    }
    if (auto reason = detail::make_folder_durable(folder_prefix(target->path)))
        return ReplaceFailure{*reason, had_file};
    return std::nullopt;
}

namespace detail {

// open() as the save's files need it, as SQLite's robust_open does it: retried when a signal
// interrupts it, closed on exec, and never on descriptor 0, 1 or 2. With a standard stream
// closed, a file would get its number and the game's text would land in the file; the number is
// kept taken by /dev/null opened read-only instead, so writes to that stream still fail.
int open_file(const std::string& path, int flags, mode_t mode) {
    for (;;) {
        const int fd = system_calls.open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd < 0 && errno == EINTR) continue;
        if (fd < 0 || fd > STDERR_FILENO) return fd;
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        const int error = errno;
        system_calls.close(fd);
        open("/dev/null", O_RDONLY);  // open takes the lowest free number: the one just closed
        if (moved >= 0) return moved;
        if ((flags & O_EXCL) != 0) system_calls.unlink(path.c_str());
        errno = error;
        return -1;
    }
}

std::string replaced_file(const std::string& path) {
    int error = 0;
    const std::optional<Target> target = find_target(path, error);
    return target ? target->path : path;
}

}  // namespace detail

}  // namespace kestrune::platform
