// SPDX-License-Identifier: MIT
// Reading and replacing the save through the table of POSIX calls.
#include "platform/posix_file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_calls.hpp"

namespace kestrune::platform::detail {

namespace {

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

// The mode of the regular file at `at` before the replacement, whose permissions the new one takes.
std::optional<mode_t> old_file_mode(const Location& at) {
    struct stat old {};
    if (!at.folder || fstatat(at.folder.get(), at.place.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(old.st_mode))
        return std::nullopt;
    return old.st_mode;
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

// Creates a new file under a fresh name, here and now: a file or link planted under any name is
// never opened. Private until it takes the old file's permissions; a new save has 0666 less the
// umask, as any new file.
int create_temporary(const Location& at, bool had_file, std::string& temporary) {
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = temporary_name_for(at.place.name);
        fd = open_file(at.folder.get(), temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, had_file ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

// The old file's permissions and extended attributes for the new file at `fd`; where the file
// system cannot change them, it stays private.
void take_old_permissions(const Location& at, mode_t old_mode, int fd) {
    fchmod(fd, old_mode & 0777);
    const Descriptor old_file(open_file(at.folder.get(), at.place.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (old_file) copy_attributes(old_file.get(), fd);
}

// Writes all of `contents`; false with errno set when a write failed.
bool write_all(int fd, const std::string& contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = system_calls.write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no error of its own: errno would be a stale one.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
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
        Copy copy{copy_name_for(at.place.name, suffix, number)};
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

// Right before the replacement: what is there now is kept when it is not what the game last saw
// (another program wrote it), or when what the game saw is to be kept. A folder in the way is
// never moved: the rename after this fails on it and says so.
std::optional<StepFailure> keep_what_would_be_lost(const Location& at, const Replacement& replacement,
                                                   std::optional<Copy>& copy, bool& changed) {
    const SmallFile now = look_at(at, replacement.limit);
    changed = !same_file(replacement.last_seen, now);
    if (!now.found || (!changed && !replacement.keep_last_seen) || now.identity.kind == S_IFDIR) return std::nullopt;
    int error = 0;
    copy = keep_copy(at, replacement.copy_suffix, error);
    if (!copy) return StepFailure{"cannot keep a copy of the old file", error};
    return std::nullopt;
}

// The new file takes the save's name. On failure the copy goes again, since the old file is still
// there and a retry would only add another; a copy that took the old file's name gives it back.
// After a rename to the copy, a crash before this rename leaves the copy and no save; that copy
// is the whole old file, which the next start finds missing and the player can put back by hand.
std::optional<StepFailure> move_into_place(const Location& at, const std::string& temporary,
                                           const std::optional<Copy>& copy) {
    const int folder = at.folder.get();
    if (system_calls.rename(folder, temporary.c_str(), folder, at.place.name.c_str()) == 0) return std::nullopt;
    const int cause = errno;
    bool restored = true;
    if (copy && copy->moved) {
        restored = system_calls.rename_exclusive(folder, copy->name.c_str(), folder, at.place.name.c_str()) == 0;
    } else if (copy) {
        system_calls.unlink(folder, copy->name.c_str());
    }
    return StepFailure{"cannot replace the old file", cause, restored};
}

}  // namespace

SmallFile PosixFileStore::read(const SaveLocation& save, std::size_t limit) {
    return look_at(locate(save.path), limit);
}

// The new file, written, flushed and closed under a fresh name beside the save; on failure it is
// gone again.
std::optional<StepFailure> PosixFileStore::write_temporary(const Location& at, std::optional<mode_t> old_mode,
                                                           const std::string& contents, std::string& temporary) {
    const int fd = create_temporary(at, old_mode.has_value(), temporary);
    if (fd < 0) return StepFailure{"cannot create a temporary file", errno};
    if (old_mode) take_old_permissions(at, *old_mode, fd);
    const auto abandon = [&](const char* what) {
        const int cause = errno;
        system_calls.close(fd);
        system_calls.unlink(at.folder.get(), temporary.c_str());
        return StepFailure{what, cause};
    };
    if (!write_all(fd, contents)) return abandon("cannot write");
    if (!flush_file(fd)) return abandon("cannot flush to disk");
    if (system_calls.close(fd) != 0) {
        const int cause = errno;
        system_calls.unlink(at.folder.get(), temporary.c_str());
        return StepFailure{"cannot close", cause};
    }
    return std::nullopt;
}

Replaced PosixFileStore::replace(const SaveLocation& save, const Replacement& replacement) {
    Replaced result;
    const Location at = locate(save.path);
    const std::optional<mode_t> old_mode = old_file_mode(at);
    const bool had_file = old_mode.has_value();
    const auto failed = [&](const StepFailure& step) {
        result.failure = ReplaceFailure{failure(step.what, step.error), had_file && step.old_file_unchanged};
        return result;
    };
    if (at.error != 0) return failed({"cannot look at the old file", at.error});
    if (!at.folder) return failed({"cannot create a temporary file", at.folder_error});

    std::string temporary;
    if (const auto step = write_temporary(at, old_mode, replacement.contents, temporary)) return failed(*step);
    std::optional<Copy> copy;
    bool changed = false;
    std::optional<StepFailure> step = keep_what_would_be_lost(at, replacement, copy, changed);
    if (!step) step = move_into_place(at, temporary, copy);
    if (step) {
        system_calls.unlink(at.folder.get(), temporary.c_str());
        return failed(*step);
    }
    if (copy) {
        result.kept_as = at.place.folder + copy->name;
        result.changed = changed;
    }
    if (auto reason = make_folder_durable(at)) result.failure = ReplaceFailure{*reason, had_file};
    return result;
}

// Beside the save, and beside the file its links lead to.
void PosixFileStore::remove_leftovers(const SaveLocation& save) {
    const FilePlace here = split_path(save.path);
    remove_temporaries(here, true);
    const Location at = locate(save.path);
    if (at.error == 0 && (at.place.folder != here.folder || at.place.name != here.name))
        remove_temporaries(at.place, false);
}

}  // namespace kestrune::platform::detail
