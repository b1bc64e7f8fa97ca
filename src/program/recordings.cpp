// SPDX-License-Identifier: MIT
// Recording a game, replaying one, recording one anew: the files and the messages.
#include "program/recordings.hpp"

#include <algorithm>
#include <variant>

#include "core/translation.hpp"
#include "core/utf8_text.hpp"
#include "core/version.hpp"
#include "platform/recording_files.hpp"
#include "platform/save_store.hpp"
#include "program/game.hpp"
#include "program/message.hpp"
#include "program/replay.hpp"
#include "program/replay_views.hpp"
#include "record/limits.hpp"
#include "record/lines.hpp"
#include "record/reader.hpp"
#include "record/recording_console.hpp"
#include "record/recording_file.hpp"
#include "record/recording_store.hpp"
#include "record/shown_text.hpp"
#include "record/writer.hpp"

namespace kestrune {

namespace {

// The most columns of a name that an error line repeats.
constexpr std::size_t shown_name_columns = 25;

// A new file for a recording, or nothing after saying why not. A name that the save's files take
// is refused before anything is made: the save would read the recording, or replace it.
std::unique_ptr<platform::NewFile> new_recording_file(const std::string& path, platform::Console& console) {
    if (platform::is_a_file_of_the_save(path, save_in_working_folder())) {
        Message(console) << "kestrune: cannot create " << shown_name(path) << ":\n"
                         << "that name belongs to the save, " << save_in_working_folder().name << ".\n";
        return nullptr;
    }
    platform::CreatedFile created = platform::create_new_file(path);
    if (!created.file)
        Message(console) << "kestrune: cannot create " << shown_name(path) << ":\n" << created.failure << ".\n";
    return std::move(created.file);
}

// A recording that ends before the game did, at a limit of what a recording holds, or that could
// not be written to the end; the game went on all the same.
void report_write_failure(const record::RecordingFile& file, const std::string& path, platform::Console& console) {
    if (!file.failure().empty())
        Message(console) << "kestrune: the recording " << shown_name(path) << " could not be written to the end:\n"
                         << file.failure() << ".\n";
    if (!file.stopped().empty())
        Message(console) << "kestrune: the recording " << shown_name(path) << " ends after input "
                         << file.stopped_after() << ":\n"
                         << file.stopped() << ".\n";
}

void report_refusal(const std::string& path, const record::ReadError& error, platform::Console& console) {
    Message(console) << "kestrune: " << shown_name(path) << " cannot be replayed:\n"
                     << "line " << error.line << ": " << error.reason << ".\n";
}

// The recording at `path`, opened and read through once: nothing after saying why it cannot be
// replayed.
struct OpenedRecording {
    std::unique_ptr<platform::ReadableFile> file;
    std::unique_ptr<record::BytesOfFile> bytes;
    record::RecordingSummary summary;
};
std::optional<OpenedRecording> open_recording(const std::string& path, platform::Console& console) {
    platform::OpenedFile opened = platform::open_to_read(path);
    if (opened.file && opened.size > record::largest_recording)
        opened = {nullptr,
                  "it is over the limit of " + record::limit_text(record::largest_recording) + " for a recording"};
    if (!opened.file) {
        Message(console) << "kestrune: cannot read " << shown_name(path) << ":\n" << opened.failure << ".\n";
        return std::nullopt;
    }
    OpenedRecording recording{std::move(opened.file), nullptr, {}};
    recording.bytes = std::make_unique<record::BytesOfFile>(*recording.file);
    auto checked = record::check_recording(*recording.bytes);
    if (const auto* error = std::get_if<record::ReadError>(&checked)) {
        report_refusal(path, *error, console);
        return std::nullopt;
    }
    recording.summary = std::get<record::RecordingSummary>(std::move(checked));
    return recording;
}

}  // namespace

std::string shown_name(std::string_view name) {
    const std::string whole = record::shown_as_text(name, record::LineFeeds::escaped);
    if (display_columns(whole) <= shown_name_columns) return whole;
    // Cut between characters, an escape being one, where "..." still fits.
    std::string shown;
    std::size_t columns = 0;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = std::max<std::size_t>(first_character(name.substr(at)).length, 1);
        const std::string piece = record::shown_as_text(name.substr(at, length), record::LineFeeds::escaped);
        columns += display_columns(piece);
        if (columns > shown_name_columns - 3) break;
        shown += piece;
        at += length;
    }
    return shown + "...";
}

int play_and_record(const std::string& path, platform::Console& console) {
    std::unique_ptr<platform::NewFile> file = new_recording_file(path, console);
    if (!file) return 2;
    return play_recorded(std::move(file), path, console, platform::system_store());
}

int play_recorded(std::unique_ptr<platform::NewFile> file, const std::string& path, platform::Console& console,
                  platform::SaveStore& store) {
    record::RecordingFile sink(std::move(file),
                               record::recording_header(version, console.behaviour(), language_in_use()));
    record::Recorder recorder;
    recorder.add(sink);
    record::RecordingConsole recording(console, recorder);
    record::RecordingStore recording_store(store, recorder);
    const int status = run_game(recording, recording_store, save_in_working_folder(), std::nullopt,
                                [&recorder](std::uint32_t seed) { recorder.event(record::Seed{seed}); });
    recorder.finish(status);
    report_write_failure(sink, path, console);
    return status;
}

int replay_file(const std::string& path, double speed, const std::optional<std::string>& new_path,
                platform::Console& console) {
    std::optional<OpenedRecording> recording = open_recording(path, console);
    if (!recording) return 2;
    std::unique_ptr<platform::NewFile> file = new_path ? new_recording_file(*new_path, console) : nullptr;
    if (new_path && !file) return 2;

    const platform::ConsoleBehaviour terminal = console.behaviour();
    TranscriptView transcript(console);
    std::optional<PacedView> paced;
    if (terminal.input_is_terminal && terminal.output_is_terminal && !new_path) paced.emplace(console, speed);
    ReplayView* view = paced ? static_cast<ReplayView*>(&*paced) : &transcript;
    if (new_path && terminal.output_is_terminal) view = nullptr;

    console.prepare();
    int status = 0;
    if (new_path) {
        record::RecordingFile sink(std::move(file), record::recording_header(version, recording->summary.header.console,
                                                                             recording->summary.header.language));
        const int played = record_again(*recording->bytes, recording->summary, sink, view);
        report_write_failure(sink, *new_path, console);
        status = sink.failure().empty() && played != 2 ? 0 : 2;
    } else {
        const ReplayOutcome outcome = replay(*recording->bytes, recording->summary, view);
        if (paced) paced->put_terminal_back();
        console.flush();
        if (outcome.refused) {
            report_refusal(path, *outcome.refused, console);
        } else {
            Message(console) << outcome.verdict;
        }
        status = outcome.status;
    }
    console.restore();
    return status;
}

}  // namespace kestrune
