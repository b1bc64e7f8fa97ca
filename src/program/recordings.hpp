// SPDX-License-Identifier: MIT
// The two options of recordings: --record FILE plays a game on the system's console and store,
// exactly as without it, and writes FILE as it goes; --replay FILE plays a recording back, on a
// terminal at a pace a person can follow, piped at full speed as a transcript, and with
// --record NEW records it anew.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/recording_files.hpp"
#include "platform/save_store.hpp"
#include "record/lines.hpp"
#include "record/reader.hpp"

namespace kestrune {

// The exit status: the game's, or 2 when FILE is there already, is one of the save's files, or
// cannot be created. The game
// plays on `console`, through a console that records it; what goes wrong with FILE is reported
// there too.
int play_and_record(const std::string& path, platform::Console& console);

// The same game on `console` and `store`, recorded into `file`, which `path` names in messages.
int play_recorded(std::unique_ptr<platform::NewFile> file, const std::string& path, platform::Console& console,
                  platform::SaveStore& store);

// The exit status: 0 when the game did all the recording holds, 1 when it departed, 2 when FILE
// is missing, unreadable, not a recording or of a newer format, or NEW cannot be created. The
// replay is shown on `console`: paced when it is a terminal, else as a transcript.
int replay_file(const std::string& path, double speed, const std::optional<std::string>& new_path,
                platform::Console& console);

// The replay of FILE written into CAST, a new file, as an asciicast whose screens keep the pace
// of a replay on a terminal at `speed` (cast_view.hpp); the verdict is reported on `console`.
// The exit status: the replay's, or 2 when FILE cannot be replayed or CAST cannot be created or
// written to its end.
int cast_file(const std::string& path, double speed, const std::string& cast_path, platform::Console& console);

// The same for a recording already checked (`summary`), which messages call `recording_name`
// (see refusal_text). `now_and_then` runs between two screens of the replay. The cast ends with
// the verdict.
int replay_into_cast(record::RecordingBytes& bytes, const record::RecordingSummary& summary,
                     std::optional<std::string_view> recording_name, const std::string& cast_path, double speed,
                     platform::Console& console, std::function<void()> now_and_then = {});

// Why a recording cannot be replayed: the file the message calls `recording_name`, or, without
// one, the recording the page was given ("this recording").
std::string refusal_text(std::optional<std::string_view> recording_name, const record::ReadError& error);

// How an error line names a file or an argument: as it is, in any script, with what is not
// printable written visibly (record/shown_text.hpp), so that a stray escape sequence cannot reach
// the terminal, and cut short by the columns it takes.
std::string shown_name(std::string_view name);

}  // namespace kestrune
