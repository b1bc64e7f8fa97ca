// SPDX-License-Identifier: MIT
// The save's files through POSIX calls: following the save's links as the kernel's rule for
// shared folders allows, reading the save without blocking, and its durable replacement with a
// fresh temporary file and rename, with copies that never replace one another. The terminal
// build and the browser build share it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/detail.hpp"
#include "platform/posix_files.hpp"
#include "platform/system_calls.hpp"

namespace kestrune::platform {

using detail::Descriptor;
using detail::failure;
using detail::Location;
using detail::open_file;
using detail::SavePlace;
using detail::split_path;
using detail::system_calls;

namespace {

// The kernel's own limit on a chain of links.
constexpr int longest_chain = 40;

// An error that says the system would not let the game look, rather than what is there: the
// file cannot be read, and is no file that did not load.
bool is_access_problem(int error) {
    return error == EACCES || error == EPERM || error == EIO || error == ENOMEM || error == EMFILE || error == ENFILE ||
           error == EBUSY || error == EAGAIN;
}

// The kernel's protected_symlinks rule: in a sticky folder that anyone may write to (as /tmp), a
// link is followed only when it belongs to the one who follows it or to the folder's owner, so
// that no one can plant a link there that leads the player's writes into the player's own files.
bool may_follow(const std::string& link, const struct stat& link_status) {
    const std::string folder = split_path(link).folder;
    struct stat folder_status {};
    if (stat(folder.empty() ? "." : folder.c_str(), &folder_status) != 0) return false;
    const bool shared = (folder_status.st_mode & S_ISVTX) != 0 && (folder_status.st_mode & S_IWOTH) != 0;
    return !shared || link_status.st_uid == geteuid() || link_status.st_uid == folder_status.st_uid;
}

// Where the link at `link` points, as a path from the working folder; empty when it cannot say.
std::string read_link(const std::string& link) {
    std::array<char, PATH_MAX> target{};
    const ssize_t length = readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return {};
    const std::string points_to(target.data(), static_cast<std::size_t>(length));
    return points_to.front() == '/' ? points_to : split_path(link).folder + points_to;
}

FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_mode & S_IFMT), static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino), static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

ssize_t read_retrying(int fd, char* buffer, std::size_t size) {
    ssize_t n = 0;
    do {
        n = system_calls.read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// What is at `at` now: its bytes when it is a regular file of at most `limit`, without ever
// opening anything else; a link there (one the rule refused) is found, never followed.
SmallFile look_at(const Location& at, std::size_t limit) {
    SmallFile file;
    const auto cannot_read = [&file](int error) {
        file.found = true;
        file.unreadable = std::strerror(error);
        return file;
    };
    if (at.error != 0) return cannot_read(at.error);
    if (!at.folder)
        return at.folder_error == ENOENT || at.folder_error == ENOTDIR ? file : cannot_read(at.folder_error);
    struct stat status {};
    if (fstatat(at.folder.get(), at.place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? file : cannot_read(errno);
    file.found = true;
    file.identity = identity_of(status);
    // Looked at before opening, so that a FIFO or a device is never opened at all.
    const auto fits = [&] { return S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) <= limit; };
    if (!fits()) return file;
    const Descriptor fd(open_file(at.folder.get(), at.place.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    // Not there any more, or a link now: a file that does not load. Anything else stops the game.
    if (!fd) return errno == ENOENT || errno == ELOOP ? file : cannot_read(errno);
    // The name may lead elsewhere since the look: what was opened is what counts.
    if (fstat(fd.get(), &status) != 0) return cannot_read(errno);
    file.identity = identity_of(status);
    if (!fits()) return file;
    // Read in small pieces, so that a save of a few hundred bytes costs no more memory; a file
    // that grew past the limit since the look is seen to be too big, and not kept.
    std::string bytes;
    std::array<char, 4096> piece{};
    for (;;) {
        const ssize_t n = read_retrying(fd.get(), piece.data(), piece.size());
        if (n < 0) return cannot_read(errno);
        if (n == 0) break;
        bytes.append(piece.data(), static_cast<std::size_t>(n));
        if (bytes.size() > limit) return file;
    }
    file.contents = std::move(bytes);
    return file;
}

// Gives the new file at `to` the extended attributes of the old one at `from` (POSIX ACLs among
// them), where the file system has them; one that cannot be copied is left out.
void copy_attributes(int from, int to) {
    const ssize_t size = system_calls.list_attributes(from, nullptr, 0);
    if (size <= 0) return;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t listed = system_calls.list_attributes(from, names.data(), names.size());
    if (listed <= 0) return;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = system_calls.get_attribute(from, name, nullptr, 0);
        if (length < 0) continue;
        std::vector<char> value(static_cast<std::size_t>(length));
        if (system_calls.get_attribute(from, name, value.data(), value.size()) == length)
            system_calls.set_attribute(to, name, value.data(), value.size());
    }
}

// A copy of the file at `at`, kept beside it under the first free copy name: a hard link, so
// that the file's own name never goes missing; where the file system has none, a rename right
// before the new file takes the name. Neither ever replaces an older copy.
struct Copy {
    std::string name;
    bool moved = false;  // the old file was renamed to the copy, so its own name is free
};
std::optional<Copy> keep_copy(const Location& at, const std::string& suffix, int& error) {
    const int folder = at.folder.get();
    const char* name = at.place.name.c_str();
    for (int number = 1; number <= 10000; ++number) {
        Copy copy{detail::copy_name_for(at.place.name, suffix, number)};
        if (system_calls.link(folder, name, folder, copy.name.c_str()) == 0) return copy;
        if (errno == EEXIST) continue;
        copy.moved = true;
        if (system_calls.rename_exclusive(folder, name, folder, copy.name.c_str()) == 0) return copy;
        if (errno == EEXIST) continue;
        error = errno;
        return std::nullopt;
    }
    error = EEXIST;
    return std::nullopt;
}

}  // namespace

namespace detail {

Descriptor::~Descriptor() {
    if (fd_ >= 0) system_calls.close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) system_calls.close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// open() as the save's files need it, as SQLite's robust_open does it.
int open_file(int folder, const std::string& name, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = system_calls.open(folder, name.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    const int moved = above_standard_streams(fd);
    if (fd >= 0 && moved < 0 && (flags & O_EXCL) != 0) {
        const int error = errno;
        system_calls.unlink(folder, name.c_str());
        errno = error;
    }
    return moved;
}

int above_standard_streams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    system_calls.close(fd);
    open("/dev/null", O_RDONLY);  // open takes the lowest free number: the one just closed
    errno = error;
    return moved;
}

Descriptor open_folder(const std::string& path, bool& readable) {
    Descriptor folder(open_file(AT_FDCWD, path, O_RDONLY | O_DIRECTORY));
    readable = static_cast<bool>(folder);
    if (!folder && errno == EACCES) folder = Descriptor(open_file(AT_FDCWD, path, O_PATH | O_DIRECTORY));
    return folder;
}

// Follows the links at `path` to the file they lead to when that is a regular file or nothing
// yet, taking each link only as the link rule allows. A link the rule refuses, a chain longer
// than the kernel's, a loop, or a link to anything else (a folder, a FIFO, a device) leaves the
// place at `path` itself: the link is what the game then finds there, and a save replaces it.
// Folders along a link's path are the kernel's to follow, by the system's own setting.
Location locate(const std::string& path) {
    Location at;
    at.place = split_path(path);
    std::string current = path;
    for (int hops = 0; hops <= longest_chain; ++hops) {
        struct stat status {};
        if (fstatat(AT_FDCWD, current.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                at.place = split_path(current);
            } else if (is_access_problem(errno)) {
                at.error = errno;
                return at;
            }
            break;
        }
        if (!S_ISLNK(status.st_mode)) {
            if (S_ISREG(status.st_mode)) at.place = split_path(current);
            break;
        }
        if (hops == longest_chain || !may_follow(current, status)) break;
        current = read_link(current);
        if (current.empty()) break;
    }
    at.folder = open_folder(at.place.folder.empty() ? "." : at.place.folder, at.folder_readable);
    if (!at.folder) at.folder_error = errno;
    return at;
}

std::optional<SavePlace> followed_place(const std::string& path) {
    Location at = locate(path);
    if (at.error != 0) return std::nullopt;
    return at.place;
}

}  // namespace detail

SmallFile read_small_file(const std::string& path, std::size_t limit) { return look_at(detail::locate(path), limit); }

Replaced replace_file(const std::string& path, const Replacement& replacement) {
    Replaced result;
    const Location at = detail::locate(path);
    struct stat old {};
    const bool exists = at.folder && fstatat(at.folder.get(), at.place.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    const bool had_file = exists && S_ISREG(old.st_mode);
    const auto failed = [&](const char* what, int error, bool unchanged = true) {
        result.failure = ReplaceFailure{failure(what, error), had_file && unchanged};
        return result;
    };
    if (at.error != 0) return failed("cannot look at the old file", at.error);
    if (!at.folder) return failed("cannot create a temporary file", at.folder_error);
    const int folder = at.folder.get();

    // A fresh name, created here and now: a file or link planted under any name is never opened.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = detail::temporary_name_for(at.place.name);
        fd = open_file(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, had_file ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failed("cannot create a temporary file", errno);
    // Private until it takes the old file's permissions; where the file system cannot change
    // them, it stays private. A new file has 0666 less the umask, as any new file.
    if (had_file) {
        fchmod(fd, old.st_mode & 0777);
        const Descriptor old_file(open_file(folder, at.place.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        if (old_file) copy_attributes(old_file.get(), fd);
    }

    const auto abandon = [&](const char* what) {
        const int cause = errno;
        system_calls.close(fd);
        system_calls.unlink(folder, temporary.c_str());
        return failed(what, cause);
    };
    std::size_t written = 0;
    const std::string& contents = replacement.contents;
    while (written < contents.size()) {
        const ssize_t n = system_calls.write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no error of its own: errno would be a stale one.
        if (n == 0) errno = EIO;
        if (n <= 0) return abandon("cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (!detail::flush_file(fd)) return abandon("cannot flush to disk");
    const auto discard = [&](const char* what, int cause, bool unchanged = true) {
        system_calls.unlink(folder, temporary.c_str());
        return failed(what, cause, unchanged);
    };
    if (system_calls.close(fd) != 0) return discard("cannot close", errno);

    // Right before the replacement: what is there now is kept when it is not what the game last
    // saw (another program wrote it), or when what the game saw is to be kept. A folder in the
    // way is never moved: the rename below fails on it and says so.
    const SmallFile now = look_at(at, replacement.limit);
    const bool changed = !same_file(replacement.last_seen, now);
    const bool keep = now.found && (changed || replacement.keep_last_seen) && now.identity.kind != S_IFDIR;
    std::optional<Copy> copy;
    if (keep) {
        int error = 0;
        copy = keep_copy(at, replacement.copy_suffix, error);
        if (!copy) return discard("cannot keep a copy of the old file", error);
    }
    // After a rename to the copy, a crash before the next rename leaves the copy and no save;
    // that copy is the whole old file, which the next start finds missing and the player can
    // put back by hand.
    if (system_calls.rename(folder, temporary.c_str(), folder, at.place.name.c_str()) != 0) {
        const int cause = errno;
        // The copy goes again: the old file is still there, and a retry would only add another.
        bool restored = true;
        if (copy && copy->moved) {
            restored = system_calls.rename_exclusive(folder, copy->name.c_str(), folder, at.place.name.c_str()) == 0;
        } else if (copy) {
            system_calls.unlink(folder, copy->name.c_str());
        }
        return discard("cannot replace the old file", cause, restored);
    }
    if (copy) {
        result.kept_as = at.place.folder + copy->name;
        result.changed = changed;
    }
    if (auto reason = detail::make_folder_durable(at)) result.failure = ReplaceFailure{*reason, had_file};
    return result;
}

}  // namespace kestrune::platform
