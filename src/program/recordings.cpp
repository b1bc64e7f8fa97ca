// SPDX-License-Identifier: MIT
// Recording a game, replaying one, recording one anew: the files and the messages.
#include "program/recordings.hpp"

#include <algorithm>
#include <cstdint>
#include <variant>

#include "core/translation.hpp"
#include "core/utf8_text.hpp"
#include "core/version.hpp"
#include "platform/recording_files.hpp"
#include "platform/save_store.hpp"
#include "program/cast_view.hpp"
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

// A new file for a recording or a cast, or nothing after saying why not. A name that the save's
// files take is refused before anything is made: the save would read the file, or replace it.
std::unique_ptr<platform::NewFile> new_file(const std::string& path, platform::Console& console) {
    if (platform::is_a_file_of_the_save(path, save_in_working_folder())) {
        Message(console) << tr(
            // TRANSLATORS: %1$s is the file named for the recording, %2$s the save file's name.
            "kestrune: cannot create %1$s:\n"
            "that name belongs to the save, %2$s.\n",
            {shown_name(path), save_in_working_folder().name});
        return nullptr;
    }
    platform::CreatedFile created = platform::create_new_file(path);
    if (!created.file)
        Message(console) << tr(
            // TRANSLATORS: %1$s is the file named for the recording, %2$s the system's reason.
            "kestrune: cannot create %1$s:\n"
            "%2$s.\n",
            {shown_name(path), tr_reason(created.failure)});
    return std::move(created.file);
}

// What a file was being written as: its messages name it.
enum class Written { recording, cast };

// A recording or a cast that ends early, at a limit of what it may hold (`stopped`, after input
// `stopped_after`), or that could not be written to the end (`failure`).
void report_unfinished(Written kind, const std::string& path, const std::string& failure, const std::string& stopped,
                       int stopped_after, platform::Console& console) {
    const std::string name = shown_name(path);
    if (!failure.empty()) {
        if (kind == Written::cast)
            Message(console) << tr(
                // TRANSLATORS: %1$s is the cast's file, %2$s the system's reason.
                "kestrune: the cast %1$s could not be written to the end:\n"
                "%2$s.\n",
                {name, failure});
        else
            Message(console) << tr(
                // TRANSLATORS: %1$s is the recording's file, %2$s the system's reason.
                "kestrune: the recording %1$s could not be written to the end:\n"
                "%2$s.\n",
                {name, failure});
    }
    if (!stopped.empty()) {
        if (kind == Written::cast)
            Message(console) << tr(
                // TRANSLATORS: %1$s is the cast's file, %2$d the number of the last answer or key
                // it shows, %3$s the limit it reached.
                "kestrune: the cast %1$s ends after input %2$d:\n"
                "%3$s.\n",
                {name, stopped_after, stopped});
        else
            Message(console) << tr(
                // TRANSLATORS: %1$s is the recording's file, %2$d the number of the last answer or
                // key it holds, %3$s the limit it reached.
                "kestrune: the recording %1$s ends after input %2$d:\n"
                "%3$s.\n",
                {name, stopped_after, stopped});
    }
}

// The game went on all the same.
void report_write_failure(const record::RecordingFile& file, const std::string& path, platform::Console& console) {
    report_unfinished(Written::recording, path, file.failure(), file.stopped(), file.stopped_after(), console);
}

void report_refusal(const std::string& path, const record::ReadError& error, platform::Console& console) {
    Message(console) << refusal_text(shown_name(path), error);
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
                  // TRANSLATORS: why a recording cannot be read; %1$s is the limit, such as "8
                  // MiB".
                  tr("it is over the limit of %1$s for a recording", {record::limit_text(record::largest_recording)})};
    if (!opened.file) {
        Message(console) << tr(
            // TRANSLATORS: %1$s is the recording's file, %2$s the reason.
            "kestrune: cannot read %1$s:\n"
            "%2$s.\n",
            {shown_name(path), tr_reason(opened.failure)});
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

std::string refusal_text(std::optional<std::string_view> recording_name, const record::ReadError& error) {
    // A recording's size limit keeps its line numbers far within 32 bits.
    const auto line = static_cast<std::int32_t>(error.line);
    if (!recording_name)
        return tr(
            // TRANSLATORS: %1$d is the number of the recording's line at fault, %2$s what is wrong
            // with that line.
            "kestrune: this recording cannot be replayed:\n"
            "line %1$d: %2$s.\n",
            {line, error.reason});
    return tr(
        // TRANSLATORS: %1$s is the recording's file, %2$d the number of its line at fault, %3$s
        // what is wrong with that line.
        "kestrune: %1$s cannot be replayed:\n"
        "line %2$d: %3$s.\n",
        {*recording_name, line, error.reason});
}

std::string shown_name(std::string_view name) {
    std::string whole = record::shown_as_text(name, record::LineFeeds::escaped);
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
    std::unique_ptr<platform::NewFile> file = new_file(path, console);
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
    std::unique_ptr<platform::NewFile> file = new_path ? new_file(*new_path, console) : nullptr;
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

int cast_file(const std::string& path, double speed, const std::string& cast_path, platform::Console& console) {
    std::optional<OpenedRecording> recording = open_recording(path, console);
    if (!recording) return 2;
    return replay_into_cast(*recording->bytes, recording->summary, shown_name(path), cast_path, speed, console);
}

// The cast shows what a terminal would: the replay, then its verdict.
int replay_into_cast(record::RecordingBytes& bytes, const record::RecordingSummary& summary,
                     std::optional<std::string_view> recording_name, const std::string& cast_path, double speed,
                     platform::Console& console, std::function<void()> now_and_then) {
    std::unique_ptr<platform::NewFile> file = new_file(cast_path, console);
    if (!file) return 2;
    CastView cast(std::move(file), speed, std::move(now_and_then));
    const ReplayOutcome outcome = replay(bytes, summary, &cast);
    const std::string verdict = outcome.refused ? refusal_text(recording_name, *outcome.refused) : outcome.verdict;
    cast.end_with(verdict);
    Message(console) << verdict;
    report_unfinished(Written::cast, cast_path, cast.failure(), cast.cut(), cast.cut_after(), console);
    return cast.failure().empty() && cast.cut().empty() ? outcome.status : 2;
}

}  // namespace kestrune
