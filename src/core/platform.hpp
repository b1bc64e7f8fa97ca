// SPDX-License-Identifier: MIT
// The only interface to the operating system: the terminal
// (is it one, clearing it, one key press) and the durable replacement of a file.
#pragma once

#include <optional>
#include <streambuf>
#include <string>

namespace kestrune::platform {

// True when standard input or output is an interactive terminal.
bool stdin_is_terminal();
bool stdout_is_terminal();

// True when the terminal understands the clearing escape sequence (TERM is set and not "dumb").
bool terminal_can_clear();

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

// The steps of a durable file replacement, in order; tests make one of them fail.
enum class ReplaceStep { create, write, sync, close, rename };

// Writes `contents` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On failure `path` keeps its old bytes, no temporary file is left, and the result
// says which step failed and why.
std::optional<std::string> replace_file(const std::string& path, const std::string& contents);

// For tests: make the given step of the next replacements fail as the disk would (nullopt: none).
void fail_replace_step_for_testing(std::optional<ReplaceStep> step);

}  // namespace kestrune::platform
