// SPDX-License-Identifier: MIT
// The only interface to the operating system: the terminal (is it one, clearing it, one key
// press), the save's files (reading, durable replacement, leftovers) and the folder's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>

namespace kestrune::platform {

// True when standard input or output is an interactive terminal.
bool stdin_is_terminal();
bool stdout_is_terminal();

// True when the terminal understands the clearing escape sequence (TERM is set and not "dumb").
bool terminal_can_clear();

// Standard input: where the player's answers come from. The process's own standard input on a
// console, read in large blocks; a stream that is not ready yet (non-blocking, as another
// program sharing the terminal may leave it) is waited for, never taken for its end. The lines
// typed on the page in a browser.
std::streambuf& standard_input();

// Standard output behind a 64 KiB buffer, handed to the system only when the buffer is full or
// flushed, so that a long piped session costs few system calls; an output that is not ready yet
// is waited for. Text mode: on Windows each "\n" reaches the console or file as "\r\n".
std::streambuf& standard_output();

// The system's reason why a write of standard_output() failed (the first one that did); empty
// while every write has succeeded.
std::string standard_output_failure();

// Prepares the console and the process: escape-sequence processing where the console needs it
// (Windows); elsewhere a file-size limit that makes writes fail instead of ending the program
// (SIGXFSZ ignored), so that a save over the limit fails like one on a full disk.
void prepare_console();

// Waits for exactly one key press on the terminal, without echo, and restores the terminal mode
// afterwards, also when a signal ends or stops the program during the wait (single-key mode
// returns when it continues). A key that sends several bytes (an arrow, a UTF-8 character) is
// read whole. False when input has ended.
bool wait_for_key();

// The line end that text files use on this platform.
#ifdef _WIN32
inline constexpr const char* text_line_end = "\r\n";
#else
inline constexpr const char* text_line_end = "\n";
#endif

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

// Reads the file at `path` without ever blocking: a FIFO, a device or a folder is not opened at
// all, and a file over `limit` bytes is not read. Links are followed as the kernel's rule for
// shared folders allows (see replace_file); a link that the rule refuses, a loop of links or a
// link to anything but a file is found and not read, as a file that does not load.
SmallFile read_small_file(const std::string& path, std::size_t limit);

// True when `now` shows what `before` showed: the same bytes of a file, nothing again, or the
// same thing that could not be read.
bool same_file(const SmallFile& before, const SmallFile& now);

// Why a replacement failed: the step and the system's reason, without a path, and whether a
// regular file was there before and still holds its old bytes.
struct ReplaceFailure {
    std::string reason;
    bool old_file_unchanged = false;
};

// What replace_file is to do, besides writing `contents`.
struct Replacement {
    std::string contents;         // the new file's bytes
    SmallFile last_seen;          // what the game last loaded or wrote at the path
    bool keep_last_seen = false;  // that did not load: keep it beside the new file
    std::string copy_suffix;      // copies are named path + suffix, then + ".2", ".3"...
    std::size_t limit = 0;        // the largest file whose bytes are compared
};

// What became of the file that was there; a failure, or where a copy of it was kept.
struct Replaced {
    std::optional<ReplaceFailure> failure;
    std::string kept_as;   // the copy kept beside the new file, or empty
    bool changed = false;  // ... kept because it was not what the game last saw
};

// Replaces the file at `path` with `replacement.contents`, durably and atomically: the bytes go
// to a new temporary file with a name no one can predict beside the file, which gets the replaced
// file's permissions and extended attributes (ACLs among them), is flushed to disk and renamed
// over it. Right before that, what is at the path is compared with `last_seen`: anything else
// (written there by another program since) is first kept as a copy, and so is what was last seen
// when it is to be kept. A copy never replaces another: it takes the first free name.
//
// Links: when `path` is a symbolic link (or a chain of them) to a regular file or to nothing yet,
// the file it leads to is replaced and the links stay. A link in a sticky folder that anyone may
// write to (as /tmp) is followed only when it belongs to the player or to the folder's owner, as
// the kernel's protected_symlinks rule says, whatever the system's setting; a link that the rule
// refuses, a loop, or a link to anything but a file is treated as a file that did not load: it is
// replaced itself, never written or deleted through. On failure the old file keeps its bytes and
// no temporary file is left.
Replaced replace_file(const std::string& path, const Replacement& replacement);

// Removes the temporary files that an interrupted replace_file of `path` left, beside it and
// beside the file its links lead to (as replace_file follows them), and the older fixed name
// `path` + ".tmp". A link is removed itself, never what it points to; folders are left alone.
// Only the game's own names go: the file's name, ".tmp-" and twelve letters or digits.
void remove_leftover_temporaries(const std::string& path);

// What the player can do after a failed save so that choosing 7 again works: lines of at most 80
// columns, each ending in "\n", in the words of the place where saves are kept (a folder on a
// disk, or the browser's storage).
std::string failed_save_advice();

// The locks that keep a second game away from the working folder and from the folder where the
// save really lives. They are released when the process ends in any way, and leave no file behind.
enum class LockStatus { held, held_by_another, not_possible };
struct FolderLock {
    LockStatus status = LockStatus::not_possible;
    std::string reason;  // why no lock was possible, in plain words
};
FolderLock lock_working_folder();
// The folder of the file that `path` leads to, as replace_file follows its links; nothing when
// that is the working folder, whose lock serves. Once held, the links are followed again, so
// that a link changed meanwhile cannot lead the save to a folder that is not locked.
std::optional<FolderLock> lock_save_folder(const std::string& path);
void unlock_folders();

// When the program ends before its first screen in a console window of its own, which closes
// with it (a double-click on Windows), waits for a key so that the message can be read; does
// nothing elsewhere.
void hold_window_before_exit();

}  // namespace kestrune::platform
