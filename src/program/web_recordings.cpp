// SPDX-License-Identifier: MIT
// The browser page's entries of recordings, beside main: a game recorded into a file of the
// module's memory, which the page reads for "Download recording" at any time, the replay of a
// recording the page was given, which touches no file, the same replay written as a cast for
// asciinema into a file of the module's memory, and the name of a file as a message shows it.
// kestrune_link_for_browser links it into each browser build of the game and exports them.
#include <cstddef>
#include <optional>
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
namespace {

// The recording the page was given has no name of its own: messages call it "this recording".
constexpr std::optional<std::string_view> this_recording{};

// The `size` bytes at `bytes`, checked as a recording: its summary, or nothing after the page was
// told why they cannot be replayed. The page runs now and then meanwhile.
std::optional<kestrune::record::RecordingSummary> checked_recording(kestrune::record::BytesInMemory& recording,
                                                                    kestrune::platform::Console& page) {
    auto checked = kestrune::record::check_recording(recording, [&page] { page.flush(); });
    if (const auto* error = std::get_if<kestrune::record::ReadError>(&checked)) {
        kestrune::Message(page) << kestrune::refusal_text(this_recording, *error);
        return std::nullopt;
    }
    return std::get<kestrune::record::RecordingSummary>(std::move(checked));
}

}  // namespace

extern "C" int kestrune_replay(const char* bytes, int size) {
    kestrune::platform::Console& page = kestrune::platform::system_console();
    kestrune::record::BytesInMemory recording(std::string_view(bytes, static_cast<std::size_t>(size)));
    const auto summary = checked_recording(recording, page);
    if (!summary) return 2;
    kestrune::TranscriptView transcript(page);
    const kestrune::ReplayOutcome outcome = kestrune::replay(recording, *summary, &transcript);
    page.flush();
    if (outcome.refused) {
        kestrune::Message(page) << kestrune::refusal_text(this_recording, *outcome.refused);
        return 2;
    }
    kestrune::Message(page) << outcome.verdict;
    return outcome.status;
}

// Writes the replay of the `size` bytes at `bytes` as a cast for asciinema, at the pace of a
// replay on a terminal at speed 1, into the new file at `path`; the verdict and what kept the
// cast from being made or finished go to standard error. Returns 0 or 1 as kestrune_replay
// does, 2 when there is no cast or it was cut short. The page runs meanwhile.
extern "C" int kestrune_cast(const char* bytes, int size, const char* path) {
    kestrune::platform::Console& page = kestrune::platform::system_console();
    kestrune::record::BytesInMemory recording(std::string_view(bytes, static_cast<std::size_t>(size)));
    const auto summary = checked_recording(recording, page);
    if (!summary) return 2;
    return kestrune::replay_into_cast(recording, *summary, this_recording, path, 1, page, [&page] { page.flush(); });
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
