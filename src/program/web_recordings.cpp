// SPDX-License-Identifier: MIT
// The browser page's entries of recordings, beside main: a game recorded into a file of the
// module's memory, which the page reads for "Download recording" at any time, the replay of a
// recording the page was given, which touches no file, and the name of that file as a message
// shows it. kestrune_link_for_browser links it into
// each browser build of the game and exports both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/translation.hpp"
#include "platform/console.hpp"
#include "program/message.hpp"
#include "program/recordings.hpp"
#include "program/replay.hpp"
#include "program/replay_views.hpp"
#include "record/limits.hpp"
#include "record/lines.hpp"
#include "record/reader.hpp"

// Plays one game on the page, as main does, and records it in the file at `path`, which must not
// exist. Returns the exit status, 2 when the file could not be created.
extern "C" int kestrune_play_recorded(const char* path) {
    return kestrune::play_and_record(path, kestrune::platform::system_console());
}

// Replays the `size` bytes at `bytes`: the transcript goes to standard output, the verdict to
// standard error. Returns 0 when the game did all the recording holds, 1 where it departed, 2
// when the bytes are not a recording this game reads or pass its limits. The page's console lets
// the page run while the transcript is written, so a long replay does not hold the page.
extern "C" int kestrune_replay(const char* bytes, int size) {
    kestrune::platform::Console& page = kestrune::platform::system_console();
    const auto refuse = [&page](const kestrune::record::ReadError& error) {
        // A recording's size limit keeps its line numbers far within 32 bits.
        const auto line = static_cast<std::int32_t>(error.line);
        kestrune::Message(page) << kestrune::tr(
            // TRANSLATORS: %1$d is the number of the recording's line at fault, %2$s what is wrong
            // with that line.
            "kestrune: this recording cannot be replayed:\n"
            "line %1$d: %2$s.\n",
            {line, error.reason});
        return 2;
    };
    kestrune::record::BytesInMemory recording(std::string_view(bytes, static_cast<std::size_t>(size)));
    const auto checked = kestrune::record::check_recording(recording, [&page] { page.flush(); });
    if (const auto* error = std::get_if<kestrune::record::ReadError>(&checked)) return refuse(*error);
    kestrune::TranscriptView transcript(page);
    const kestrune::ReplayOutcome outcome =
        kestrune::replay(recording, std::get<kestrune::record::RecordingSummary>(checked), &transcript);
    page.flush();
    if (outcome.refused) return refuse(*outcome.refused);
    kestrune::Message(page) << outcome.verdict;
    return outcome.status;
}

// The verdict on a recording of `size` bytes that is too large to replay, or "": the page refuses
// a file before it reads it, as the game does. Valid until the next call.
extern "C" const char* kestrune_refused_size(double size) {
    static std::string verdict;
    verdict.clear();
    if (size > static_cast<double>(kestrune::record::largest_recording))
        verdict = kestrune::tr(
            // TRANSLATORS: %1$s is the limit, such as "8 MiB".
            "kestrune: this recording cannot be replayed:\n"
            "it is over the limit of %1$s for a recording.\n",
            {kestrune::record::limit_text(kestrune::record::largest_recording)});
    return verdict.c_str();
}

// The name of a file the page was given, as the game's messages show a name: what is not
// printable written visibly, cut by the columns it takes. Valid until the next call.
extern "C" const char* kestrune_shown_name(const char* name) {
    static std::string shown;
    shown = kestrune::shown_name(name);
    return shown.c_str();
}
