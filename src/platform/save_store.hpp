// SPDX-License-Identifier: MIT
// The save store seam: where the character's file is read, durably replaced with copies kept of
// what must not be lost, and locked against a second game. Each system has a store of its own
// (store_posix.cpp, store_windows.cpp, store_web.cpp), and one store needs no system at all
// (memory_store.hpp), for tests and replays. Every store passes the same contract tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::platform {

// The line end that text files use on this platform; the game's loader reads either kind.
#ifdef _WIN32
inline constexpr const char* text_line_end = "\r\n";
#else
inline constexpr const char* text_line_end = "\n";
#endif

// Where the save is: the program decides, and hands it to the store.
struct SaveLocation {
    std::string folder;  // the folder the game plays in, locked for as long as it plays
    std::string path;    // the save file, as a path from the working folder
    std::string name;    // how messages name the file
    // Copies of leftovers that may hold a save are named path + suffix, then + ".2"...; with no
    // suffix, leftovers are only removed.
    std::string copy_suffix = {};
};

// What was at a file's name when the game looked, to tell later whether it changed: the kind of
// thing (file, folder, link...), where it sits on the disk, its size and when it was modified.
struct FileIdentity {
    std::uint64_t kind = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds, as exact as the system keeps it
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What reading a file that must be small and regular found.
struct SmallFile {
    bool found = false;                   // something is at the path: a file, a folder, a FIFO...
    std::optional<std::string> contents;  // its bytes: only a regular file of at most the limit
    std::string unreadable;               // why a file that is there could not be read: permissions,
                                          // too many open files, an I/O error; empty otherwise
    FileIdentity identity;                // what was there, when it was found
};

// True when `now` shows what `before` showed: the same bytes of a file, nothing again, or the
// same thing that could not be read.
bool unchanged_since_seen(const SmallFile& before, const SmallFile& now);

// Why a replacement failed: the step and the system's reason, without a path, and whether a
// regular file was there before and still holds its old bytes.
struct ReplaceFailure {
    std::string reason;
    bool old_file_unchanged = false;
};

// What a replacement is to do, besides writing `contents`.
struct Replacement {
    std::string contents;         // the new file's bytes
    SmallFile last_seen;          // what the game last loaded or wrote at the path
    bool keep_last_seen = false;  // that did not load: keep it beside the new file
    std::string copy_suffix;      // copies are named path + suffix, then + ".2", ".3"...
    std::size_t limit = 0;        // the largest file whose bytes are compared
};

// What became of the file that was there; a failure, or where a copy of it was kept. Besides a
// failure, what the player should know of a save that succeeded.
struct ReplacementReport {
    std::optional<ReplaceFailure> failure;
    std::string kept_as;               // the copy kept beside the new file, or empty
    bool changed_by_another = false;   // ... kept because it was not what the game last saw
    std::string not_compared_because;  // ... kept because it could not be read to compare it: why
    // The file that was there, left under this temporary name since no copy of it could be made
    // (why in `left_because`); the next start keeps it as a copy.
    std::string other_version_left_as;
    std::string left_because;
    std::string not_durable;  // why the new file's folder could not be flushed: a power cut may lose it
    std::vector<std::string> attributes_not_kept;  // the old file's extended attributes (ACLs) left out
    std::string attributes_because;                // ... and why
    // ... among them, maybe, what controlled access to it: the new file is its owner's alone.
    bool owner_only = false;
    // The owner or group of the old file could not be kept, and the new file gives someone less
    // access than the old one did.
    bool access_narrowed = false;
};

// The locks that keep a second game away from a save.
enum class LockStatus { held, held_by_another, not_possible };
struct FolderLock {
    LockStatus status = LockStatus::not_possible;
    std::string reason;  // why no lock was possible, in plain words
};
struct SaveLocks {
    FolderLock folder;                      // the folder the game plays in
    std::optional<FolderLock> save_folder;  // where the save's links lead, when that is elsewhere
    // When another game holds `save_folder`: whether it plays with this very save, or with
    // another save in that folder, where a store can tell.
    bool same_save = true;
};

class SaveStore {
public:
    virtual ~SaveStore() = default;

    // Locks the folder the game plays in and, unless another game holds that, the folder where
    // the save really lives. The locks last until unlock() or the end of the process, however it
    // ends, and leave nothing behind that the player would have to remove.
    virtual SaveLocks lock(const SaveLocation& save) = 0;
    virtual void unlock() = 0;

    // Removes the temporary files that an interrupted replacement left; one that may hold the
    // file a replacement displaced, and differs from the save, is kept as a copy instead (named
    // with `save.copy_suffix`). Only for a game that holds the locks, so that no other game's
    // save is in progress.
    virtual void remove_leftovers(const SaveLocation& save) = 0;

    // Reads the save without ever blocking: anything but a regular file of at most `limit`
    // bytes is found and not read.
    virtual SmallFile read(const SaveLocation& save, std::size_t limit) = 0;

    // Replaces the save with `replacement.contents`, durably and atomically: the bytes go to a
    // new temporary file beside it, which takes the old file's owner, group and permissions, is
    // flushed and takes its name. What is there is compared with `last_seen`: anything else
    // (written by another program since, even in the instant before the new file takes the
    // name) is kept as a copy, and so is what was last seen when it is to be kept. A copy never
    // replaces another: it takes the first free name. On failure the old file keeps its bytes,
    // and nothing new is left beside it.
    virtual ReplacementReport replace(const SaveLocation& save, const Replacement& replacement) = 0;

    // What the player can do after a failed save so that choosing 7 again works: lines of at
    // most 80 columns, each ending in "\n", in the words of the place where saves are kept.
    virtual std::string failed_save_advice() const = 0;
};

// The store of the system the game was built for.
SaveStore& system_store();

}  // namespace kestrune::platform
