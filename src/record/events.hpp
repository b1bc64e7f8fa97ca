// SPDX-License-Identifier: MIT
// What a recording holds: how the console behaved, then every event of the game in the order it
// happened: the screens, the answers and keys the game took, and what the store answered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/console.hpp"
#include "platform/save_store.hpp"

namespace kestrune::record {

// The newest format this game reads and writes (the manual page, RECORDINGS, says how the format
// grows): its major version, which a reader must know, and its minor one, whose lines a reader
// of the same major version that does not know them may skip. A game in English is written in
// format 2, the oldest that holds it; format 3 adds the language of a game in another.
inline constexpr int format_version = 3;
inline constexpr int format_minor_version = 0;
inline constexpr int format_without_language = 2;

// What the game showed between two inputs: a digest of its text, and the text itself while the
// game that showed it runs (a file keeps the digest only).
struct Screen {
    std::uint32_t digest = 0;
    std::string text;  // clears written as "\f", whatever the console wrote for them
};

// A line of answers the game took, as typed, without its line end; inputs are numbered from 1,
// answers and keys alike.
struct Answer {
    int number = 0;
    std::string line;
    bool ended = true;  // false for a last line that the input ended without a line end
};

// The key a pause took.
struct Key {
    int number = 0;
    std::string bytes;
};

// A read found the input ended.
struct InputEnded {};

// The seed the generator took.
struct Seed {
    std::uint32_t value = 0;
};

// A lock the store took or could not take: the game's folder, or the folder its save's links
// lead to.
struct Lock {
    bool save_folder = false;
    platform::LockStatus status = platform::LockStatus::held;
    std::string reason;  // why no lock was possible
};

// What the game found at its save's name when it started: nothing, something it could not read
// (why), something it did not read (a folder, a device, a file too large for a save), or a file,
// kept as its text, whose values the game loaded or reset for a checksum that did not match. A
// save is kept as its text, not as values, so that a recording outlives a change to the saved
// fields: another version of the game replays it and says where the two part.
struct SaveFile {
    enum class Kind { none, unreadable, not_read, loads, rejected };
    Kind kind = Kind::none;
    std::string reason;  // why it was unreadable
    std::string text;    // what a file that was read holds
};

// A save that succeeded: the file's text, and the copy kept of the file it replaced.
struct Saved {
    std::string text;
    std::string kept_as;
    bool changed = false;  // the copy was kept because another program had changed the file
};

// A save that failed, as the store said, and what it advised (the next event, Advice).
struct SaveFailed {
    std::string reason;
    bool old_file_unchanged = false;
};

struct Advice {
    std::string text;
};

// The first write of the game's output that failed: how many bytes of the current screen were
// written before it, and the system's reason.
struct OutputFailed {
    std::uint64_t offset = 0;
    std::string reason;
};

// The game ended with this exit status; a recording without it was cut short.
struct End {
    int status = 0;
};

using Event =
    std::variant<Screen, Answer, Key, InputEnded, Seed, Lock, SaveFile, Saved, SaveFailed, Advice, OutputFailed, End>;

// The event with each of the store's words (reasons, names, advice) as this game shows text that
// comes from a recording (shown_text.hpp): what a replay takes from the file. Other events are
// copied as they are.
Event as_shown(const Event& event);

// True when a replay's event is the recorded one: screens by their digest, the store's words as
// they are shown, the rest in full.
bool same_event(const Event& recorded, const Event& replayed);

// The input number an event carries, or 0.
int input_number(const Event& event);

// A save file's text with "\r\n" line ends made "\n": the Windows store writes the first, every
// other the second, and a save reads alike with either.
std::string with_plain_line_ends(std::string_view text);

struct Recording {
    int format = format_version;
    std::string game_version;            // the version of the game that recorded it
    platform::ConsoleBehaviour console;  // as the game saw it
    std::vector<Event> events;
    std::string language = {};  // the code of the language the game spoke, "" for English
};

// True when the recording holds the game's end, not only a part of it.
bool is_complete(const Recording& recording);

}  // namespace kestrune::record
