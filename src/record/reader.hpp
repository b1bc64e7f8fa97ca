// SPDX-License-Identifier: MIT
// Reading a recording back, strictly: a line that is not written as the game writes it is an
// error that names its line. Lines may end in "\r\n" as well as "\n", and a last line without
// its line end is the trace of a game killed while it wrote, and is left out. A reader goes
// through the lines in order and holds one at a time, so that what a recording costs follows its
// longest line, not its length (limits.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "record/events.hpp"
#include "record/lines.hpp"

namespace kestrune::record {

struct ReadError {
    std::size_t line = 0;  // 1 for the first line
    std::string reason;
    bool newer_format = false;  // written by a newer game, in a format this one does not know
};

// What a recording says of itself before its events.
struct RecordingHeader {
    int format = format_version;
    int minor = format_minor_version;
    std::string game_version;            // the version of the game that recorded it
    platform::ConsoleBehaviour console;  // as the game saw it
    std::string language;                // the code of the language the game spoke, "" for English
    std::size_t language_line = 0;       // the line that says it
};

// The events of a recording in order, each line checked as it is read.
class EventReader {
public:
    explicit EventReader(RecordingBytes& bytes) : lines_(bytes) {}

    // The next event; nothing at the end of the recording, or at a line that is refused, which
    // error() then names.
    std::optional<Event> next();
    const std::optional<ReadError>& error() const { return error_; }
    // What the lines before the first event said; whole once next() has given an event.
    const RecordingHeader& header() const { return header_; }
    // The line of the event last given.
    std::size_t line() const { return lines_.number(); }

private:
    using Refusal = std::optional<std::string>;
    Refusal line(std::string_view line, std::optional<Event>& event);
    Refusal first_line(std::string_view line);
    Refusal header_line(std::string_view keyword, std::string_view rest);

    Lines lines_;
    RecordingHeader header_;
    std::optional<ReadError> error_;
    bool format_seen_ = false;
    bool console_seen_ = false;
    bool events_seen_ = false;
    bool ended_ = false;
    bool newer_ = false;
    int inputs_ = 0;
};

// What a replay needs to know of a recording before it starts, read once through the whole of
// it: its header, whether it holds the game's end, and the few events that set the game up.
struct RecordingSummary {
    RecordingHeader header;
    bool complete = false;              // the last event is the game's end
    std::optional<std::uint32_t> seed;  // the first seed
    std::optional<Lock> folder_lock;    // the last lock of each kind
    std::optional<Lock> save_folder_lock;
    std::optional<SaveFile> save_file;  // what the game found at its start
    // The first failed output, and how many answers and keys the game had taken then.
    struct FailedOutput {
        int after = 0;
        OutputFailed failure;
    };
    std::optional<FailedOutput> output_failed;
};

// Reads the whole recording once: its summary, or the first line that is refused. `now_and_then`,
// when given, runs every few thousand events: the page lets itself run there.
std::variant<RecordingSummary, ReadError> check_recording(RecordingBytes& bytes,
                                                          const std::function<void()>& now_and_then = {});

// Reads a recording held in memory whole, all its events at once (for tests and fuzzers).
std::variant<Recording, ReadError> read_recording(std::string_view text);

}  // namespace kestrune::record
