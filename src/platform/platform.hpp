// SPDX-License-Identifier: MIT
// The only interface to the operating system: the terminal (is it one, clearing it, one key
// press), the save's files (reading, durable replacement, leftovers) and the folder's lock.
#pragma once

#include <cstddef>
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
// console (taken after std::ios::sync_with_stdio(false), which gives std::cin its buffer); the
// lines typed on the page in a browser.
std::streambuf& standard_input();

// Standard output behind a 64 KiB buffer, handed to the system only when the buffer is full or
// flushed, so that a long piped session costs few system calls. Text mode: on Windows each "\n"
// reaches the console or file as "\r\n".
std::streambuf& standard_output();

// The system's reason why a write of standard_output() failed (the first one that did); empty
// while every write has succeeded.
std::string standard_output_failure();

// Turns on escape-sequence processing where the console needs it (Windows); no-op elsewhere.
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

// What reading a file that must be small and regular found.
struct SmallFile {
    bool found = false;                   // something is at the path: a file, a folder, a FIFO...
    std::optional<std::string> contents;  // its bytes: only a regular file of at most the limit
};

// Reads the file at `path` (through symbolic links) without ever blocking: a FIFO, a device or
// a folder is not opened at all, and a file over `limit` bytes is not read.
SmallFile read_small_file(const std::string& path, std::size_t limit);

// Why a replacement failed: the step and the system's reason, without a path, and whether a
// regular file was there before and still holds its old bytes.
struct ReplaceFailure {
    std::string reason;
    bool old_file_unchanged = false;
};

// Replaces the file at `path` with `contents`, durably and atomically: the bytes go to a new
// temporary file with a name no one can predict beside the file, which gets the replaced file's
// permissions, is flushed to disk and renamed over it. When `path` is a symbolic link to a
// regular file (or to nothing yet), the file it leads to is replaced and the link stays. With
// `keep_old_suffix`, a file being replaced is first kept under its name plus that suffix,
// replacing an older copy. On failure the old file keeps its bytes and no temporary file is left.
std::optional<ReplaceFailure> replace_file(const std::string& path, const std::string& contents,
                                           const std::optional<std::string>& keep_old_suffix = std::nullopt);

// Removes the temporary files that an interrupted replace_file of `path` left, beside it and
// beside the file its links lead to, and the older fixed name `path` + ".tmp". A link is
// removed itself, never what it points to; folders are left alone.
void remove_leftover_temporaries(const std::string& path);

// What the player can do after a failed save so that choosing 7 again works: lines of at most 80
// columns, each ending in "\n", in the words of the place where saves are kept (a folder on a
// disk, or the browser's storage).
std::string failed_save_advice();

// The lock that keeps a second game out of the working folder. It is released when the process
// ends in any way, and leaves no file behind.
enum class LockStatus { held, held_by_another, not_possible };
struct FolderLock {
    LockStatus status = LockStatus::not_possible;
    std::string reason;  // why no lock was possible
};
FolderLock lock_working_folder();
void unlock_working_folder();

}  // namespace kestrune::platform
