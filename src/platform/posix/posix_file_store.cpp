// SPDX-License-Identifier: MIT
// Reading and replacing the save through the table of POSIX calls.
#include "platform/posix/posix_file_store.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/english.hpp"
#include "platform/posix/posix_copies.hpp"
#include "platform/posix/posix_new_file.hpp"
#include "platform/posix/posix_small_file.hpp"
#include "platform/posix/system_calls.hpp"

namespace kestrune::platform::detail {

namespace {

// The regular file at `at` before the replacement, whose owner, group and permissions the new
// one takes.
std::optional<struct stat> old_file(const Location& at) {
    struct stat old {};
    if (!at.folder || fstatat(at.folder.get(), at.place.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(old.st_mode))
        return std::nullopt;
    return old;
}

// The errors of a rename that say the file system cannot swap or refuse to replace at all.
bool cannot_here(int error) { return error == EINVAL || error == ENOTSUP || error == ENOSYS; }

// Something that appeared where nothing was: whatever is found there later is not it.
SmallFile appeared() {
    SmallFile file;
    file.found = true;
    return file;
}

// Gives back what a copy took when the save failed after it: a moved file its name, and a copy
// beside the file its absence, since the next save would only add another. False when the moved
// file could not have its name back.
bool undo(const Location& at, const Copy& copy) {
    const int folder = at.folder.get();
    if (copy.moved) return system_calls.rename_exclusive(folder, copy.name.c_str(), folder, at.place.name.c_str()) == 0;
    system_calls.unlink(folder, copy.name.c_str());
    return true;
}

// The names in the folder at `at` that its save's interrupted replacements may have left.
std::vector<std::string> leftovers_of(const Location& at, bool older_name) {
    std::vector<std::string> names;
    const int fd = open_file(at.folder.get(), ".", O_RDONLY | O_DIRECTORY);
    DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
    if (listing == nullptr) {
        if (fd >= 0) system_calls.close(fd);
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (is_temporary_of(name, at.place.name) || (older_name && name == at.place.name + ".tmp"))
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

// Removes the temporaries at `place` that an interrupted replacement left, and the fixed name that
// older versions used: a place where only the game's own link to the save lives, so that nothing
// there can be a file displaced by a save. Folders stay; a link goes itself.
void remove_temporaries(const FilePlace& place) {
    Location here;
    here.place = place;
    here.folder = open_folder(place.folder.empty() ? "." : place.folder, here.folder_readable);
    if (!here.folder) return;
    for (const std::string& name : leftovers_of(here, true)) {
        struct stat status {};
        if (fstatat(here.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode))
            system_calls.unlink(here.folder.get(), name.c_str());
    }
}

}  // namespace

SmallFile PosixFileStore::read(const SaveLocation& save, std::size_t limit) {
    return read_small_file_at(locate(save.path), limit);
}

// The new file, with the old one's likeness, written, flushed and closed under a fresh name
// beside the save; on failure it is gone again. A new save has 0666 less the umask, as any new file.
std::optional<StepFailure> PosixFileStore::write_temporary(const Location& at, const std::optional<struct stat>& old,
                                                           const std::string& contents, std::string& temporary,
                                                           ReplacementReport& result) {
    const int folder = at.folder.get();
    const int fd = create_temporary(folder, at.place.name, old ? 0600 : 0666, temporary);
    if (fd < 0) return StepFailure{english("cannot create a temporary file"), errno};
    if (old) {
        const Descriptor old_fd(open_file(folder, at.place.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        if (!old_fd) {
            result.attributes_not_kept.emplace_back(english("its attributes"));
            result.attributes_because = std::strerror(errno);
        }
        take_after(old_fd.get(), *old, fd, result);
    } else {
        give_to_folder_owner(folder, fd);
    }
    const auto abandon = [&](const char* what) {
        const int cause = errno;
        system_calls.close(fd);
        system_calls.unlink(folder, temporary.c_str());
        return StepFailure{what, cause};
    };
    if (!write_all(fd, contents.data(), contents.size())) return abandon(english("cannot write"));
    if (!flush_file(fd)) return abandon(english("cannot flush to disk"));
    if (system_calls.close(fd) != 0) {
        const int cause = errno;
        system_calls.unlink(folder, temporary.c_str());
        return StepFailure{english("cannot close"), cause};
    }
    return std::nullopt;
}

// Right before the new file takes the name: what is there is kept when it is not what the game
// last saw (another program wrote it), or when what the game saw is to be kept. A folder in the
// way is never moved: the save fails on it.
std::optional<StepFailure> PosixFileStore::take_name_keeping_displaced(const Location& at, const std::string& temporary,
                                                                       const Replacement& replacement,
                                                                       ReplacementReport& result) {
    const SmallFile now = read_small_file_at(at, replacement.limit);
    if (now.identity.kind == S_IFDIR) return StepFailure{english("cannot replace the old file"), EISDIR};
    const bool changed = !unchanged_since_seen(replacement.last_seen, now);
    std::optional<Copy> copy;
    if (now.found && (changed || replacement.keep_last_seen)) {
        copy = keep_copy(
            at.folder.get(), at.place.name, at.place.name, replacement.copy_suffix, false,
            [this](int fd) { return flush_file(fd); }, result);
        if (!copy) return StepFailure{english("cannot keep a copy of the old file"), errno};
        result.kept_as = at.place.folder + copy->name;
        result.not_compared_because = now.unreadable;
        result.changed_by_another = changed && now.unreadable.empty();
    }
    const SmallFile expected = copy && copy->moved ? SmallFile{} : now;
    std::optional<StepFailure> step = swap_in(at, temporary, expected, replacement, result);
    if (step && copy) step->old_file_unchanged = undo(at, *copy);
    return step;
}

// The new file takes the name: swapped with what is there, so that what it displaces can still
// be judged, or renamed where nothing is, never over a file that appeared meanwhile. Where the
// file system can do neither, a plain rename, as the comparison before it allows.
std::optional<StepFailure> PosixFileStore::swap_in(const Location& at, const std::string& temporary, SmallFile expected,
                                                   const Replacement& replacement, ReplacementReport& result) {
    const int folder = at.folder.get();
    const char* from = temporary.c_str();
    const char* name = at.place.name.c_str();
    // A few tries, for a file that comes and goes in between.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const bool occupied = expected.found;
        const int done = occupied ? system_calls.exchange(folder, from, folder, name)
                                  : system_calls.rename_exclusive(folder, from, folder, name);
        if (done == 0)
            return occupied ? keep_displaced_if_unexpected(at, temporary, expected, replacement, result) : std::nullopt;
        if (cannot_here(errno)) break;
        if (occupied && errno == ENOENT) {
            expected = SmallFile{};
        } else if (!occupied && errno == EEXIST) {
            expected = appeared();
        } else {
            return StepFailure{english("cannot replace the old file"), errno};
        }
    }
    if (!cannot_here(errno)) return StepFailure{english("cannot replace the old file"), errno};
    if (system_calls.rename(folder, from, folder, name) == 0) return std::nullopt;
    return StepFailure{english("cannot replace the old file"), errno};
}

// What the new file displaced is now under the temporary name, where nobody else writes: gone
// when it is what the game compared, kept as a copy otherwise. A folder swapped in by a race goes
// back. Where no copy can be made, it stays under the temporary name, for the next start to keep.
std::optional<StepFailure> PosixFileStore::keep_displaced_if_unexpected(const Location& at,
                                                                        const std::string& temporary,
                                                                        const SmallFile& expected,
                                                                        const Replacement& replacement,
                                                                        ReplacementReport& result) {
    const int folder = at.folder.get();
    const SmallFile displaced = read_small_file_in(folder, temporary, replacement.limit);
    if (displaced.identity.kind == S_IFDIR) {
        system_calls.exchange(folder, temporary.c_str(), folder, at.place.name.c_str());
        return StepFailure{english("cannot replace the old file"), EISDIR};
    }
    if (still_the_file_looked_at(expected, displaced)) {
        system_calls.unlink(folder, temporary.c_str());
        return std::nullopt;
    }
    const std::optional<Copy> copy = keep_copy(
        folder, temporary, at.place.name, replacement.copy_suffix, true, [this](int fd) { return flush_file(fd); },
        result);
    if (!copy) {
        result.other_version_left_as = at.place.folder + temporary;
        result.left_because = std::strerror(errno);
        return std::nullopt;
    }
    result.kept_as = at.place.folder + copy->name;
    result.not_compared_because = displaced.unreadable;
    result.changed_by_another = displaced.unreadable.empty();
    return std::nullopt;
}

ReplacementReport PosixFileStore::replace(const SaveLocation& save, const Replacement& replacement) {
    ReplacementReport result;
    const Location at = locate(save.path);
    const std::optional<struct stat> old = old_file(at);
    const bool had_file = old.has_value();
    const auto failed = [had_file](const StepFailure& step) {
        ReplacementReport nothing_done;
        nothing_done.failure = ReplaceFailure{failure(step.what, step.error), had_file && step.old_file_unchanged};
        return nothing_done;
    };
    if (at.error != 0) return failed({english("cannot look at the old file"), at.error});
    if (!at.folder) return failed({english("cannot create a temporary file"), at.folder_error});

    std::string temporary;
    if (const auto step = write_temporary(at, old, replacement.contents, temporary, result)) return failed(*step);
    if (const auto step = take_name_keeping_displaced(at, temporary, replacement, result)) {
        system_calls.unlink(at.folder.get(), temporary.c_str());
        return failed(*step);
    }
    make_folder_durable(at, result);
    // A store whose flush fails puts the folder back as it was: the old file, if there was one.
    if (result.failure) result.failure->old_file_unchanged = had_file;
    return result;
}

// A leftover that may be a file a replacement displaced, killed before it was judged, is kept
// as a copy when it differs from the save; one that is the save again, or beside no save (it
// never took the name), goes. Links and other special files go; folders stay.
void PosixFileStore::settle_leftovers(const Location& at, const std::string& copy_suffix, bool older_name) {
    const int folder = at.folder.get();
    struct stat save {};
    const bool has_save = fstatat(folder, at.place.name.c_str(), &save, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(save.st_mode) && !copy_suffix.empty();
    for (const std::string& name : leftovers_of(at, older_name)) {
        struct stat status {};
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(status.st_mode)) continue;
        const bool may_be_displaced = has_save && S_ISREG(status.st_mode) && is_temporary_of(name, at.place.name);
        if (may_be_displaced && !files_hold_same_bytes(folder, name, at.place.name)) {
            ReplacementReport ignored;
            keep_copy(
                folder, name, at.place.name, copy_suffix, true, [this](int fd) { return flush_file(fd); }, ignored);
        } else {
            system_calls.unlink(folder, name.c_str());
        }
    }
}

// Beside the save, and beside the file its links lead to, where only that place's own
// temporaries may hold a displaced file.
void PosixFileStore::remove_leftovers(const SaveLocation& save) {
    const FilePlace here = split_path(save.path);
    const Location at = locate(save.path);
    const bool elsewhere = at.error == 0 && (at.place.folder != here.folder || at.place.name != here.name);
    if (elsewhere) remove_temporaries(here);
    if (at.error == 0 && at.folder) settle_leftovers(at, save.copy_suffix, !elsewhere);
}

}  // namespace kestrune::platform::detail
