// SPDX-License-Identifier: MIT
// Playing a recording back, and the verdict.
#include "program/replay.hpp"

#include <functional>
#include <optional>
#include <utility>

#include "core/translation.hpp"
#include "platform/scripted_console.hpp"
#include "program/game.hpp"
#include "program/languages.hpp"
#include "record/quoting.hpp"
#include "record/reader.hpp"
#include "record/recording_console.hpp"
#include "record/recording_store.hpp"
#include "record/replayed_store.hpp"
#include "record/screens.hpp"
#include "record/writer.hpp"

namespace kestrune {

namespace {

// The longest answer a verdict repeats; a longer one is cut so that its line fits 80 columns.
constexpr std::size_t shown_answer_size = 24;

std::string shown_answer(const std::string& line) {
    if (line.size() <= shown_answer_size) return record::quoted(line);
    return record::quoted(line.substr(0, shown_answer_size)) + "...";
}

// What a person reads about an event in a verdict, where the verdict's sentences put it
// ("after %1$s").
std::string described(const record::Event& event) {
    struct Describe {
        // TRANSLATORS: an event of a replayed game, as the verdicts of a replay name it.
        std::string operator()(const record::Screen& /*screen*/) const { return std::string(tr("a screen")); }
        std::string operator()(const record::Answer& answer) const {
            // TRANSLATORS: an event of a replayed game: %1$d is the answer's number among the
            // answers and keys, %2$s what was typed, in quotes.
            return tr("answer %1$d %2$s", {answer.number, shown_answer(answer.line)});
        }
        std::string operator()(const record::Key& key) const {
            // TRANSLATORS: an event of a replayed game: %1$d is the key's number among the answers
            // and keys.
            return tr("key %1$d", {key.number});
        }
        std::string operator()(const record::InputEnded& /*ended*/) const {
            // TRANSLATORS: an event of a replayed game.
            return std::string(tr("the end of the input"));
        }
        std::string operator()(const record::Seed& seed) const {
            // TRANSLATORS: an event of a replayed game: %1$s is the number the random numbers
            // started from, 0 to 4294967295.
            return tr("seed %1$s", {std::to_string(seed.value)});
        }
        std::string operator()(const record::Lock& /*lock*/) const {
            // TRANSLATORS: an event of a replayed game.
            return std::string(tr("a lock"));
        }
        std::string operator()(const record::SaveFile& /*file*/) const {
            // TRANSLATORS: an event of a replayed game.
            return std::string(tr("the save found at the start"));
        }
        std::string operator()(const record::Saved& /*saved*/) const {
            // TRANSLATORS: an event of a replayed game.
            return std::string(tr("a save"));
        }
        std::string operator()(const record::SaveFailed& /*failed*/) const {
            // TRANSLATORS: an event of a replayed game.
            return std::string(tr("a failed save"));
        }
        std::string operator()(const record::Advice& /*advice*/) const {
            // TRANSLATORS: an event of a replayed game.
            return std::string(tr("the advice after a failed save"));
        }
        std::string operator()(const record::OutputFailed& /*failed*/) const {
            // TRANSLATORS: an event of a replayed game.
            return std::string(tr("a failed output"));
        }
        std::string operator()(const record::End& end) const {
            // TRANSLATORS: an event of a replayed game: %1$d is the game's exit status, 0 to 2.
            return tr("the end, status %1$d", {end.status});
        }
    };
    return std::visit(Describe{}, event);
}

// The screen as a terminal would show it at its end: what follows its last clear, on whole lines.
std::string last_screen(const std::string& text) {
    const std::size_t clear = text.rfind('\f');
    std::string screen = clear == std::string::npos ? text : text.substr(clear + 1);
    if (!screen.empty() && screen.back() != '\n') screen += '\n';
    return screen;
}

// Compares the replayed game's events with the recorded ones, read from the recording as they
// come, and stops the game's input at the first that departs, at the end of a recording that was
// cut short, when the game passes a recording's limits, or when the viewer stops.
class Comparison : public record::Sink {
public:
    Comparison(record::RecordingBytes& bytes, const record::RecordingSummary& summary, ReplayView* view,
               std::function<void()> stop)
        : recorded_(bytes), complete_(summary.complete), view_(view), stop_(std::move(stop)) {}

    void take(const record::Event& event) override {
        if (over_) return;
        if (const auto* screen = std::get_if<record::Screen>(&event)) shown_ = screen->text;
        const std::optional<record::Event> recorded = recorded_.next();
        if (!recorded) {
            if (recorded_.error()) {
                refuse(*recorded_.error());
            } else if (complete_) {
                depart(event, std::nullopt);
            } else {
                finish();
            }
            return;
        }
        if (!record::same_event(*recorded, event)) {
            depart(event, *recorded);
            return;
        }
        if (record::input_number(event) != 0) {
            last_input_ = event;
            last_input_line_ = recorded_.line();
        }
        show(event);
        if (view_ != nullptr && view_->stopped()) {
            stopped_ = true;
            finish();
        }
    }

    void flush() override {
        if (view_ != nullptr) view_->flush();
    }

    // A recording that goes on past a screen this game would not record was not made by it; one
    // cut short there is the trace of a game whose recording ended at that limit.
    void beyond_limits(int input, const std::string& reason) override {
        if (over_) return;
        if (view_ != nullptr) view_->beyond_limits(input, reason);
        if (recorded_.next()) {
            refuse({last_input_line_, reason, false});
        } else if (recorded_.error()) {
            refuse(*recorded_.error());
        } else {
            finish();
        }
    }

    // Each verdict is told in two forms: before the recording's first answer, and after an input
    // (%1$s in the second form, an event of the replayed game).
    ReplayOutcome outcome() const {
        const std::int32_t inputs = record::input_number(last_input_);
        if (refused_) return {2, {}, refused_};
        if (departed_)
            return {1,
                    where(tr("kestrune: the replay departs from the recording before its first answer:\n"),
                          // TRANSLATORS: %1$s is the last answer or key the replay took.
                          tr("kestrune: the replay departs from the recording after %1$s:\n")) +
                        departure() + "\n" + std::string(tr("This game showed:\n")) + last_screen(shown_),
                    {}};
        if (stopped_)
            return {0,
                    where(tr("kestrune: the replay was stopped before its first answer; it matched up to there.\n"),
                          // TRANSLATORS: %1$s is the last answer or key the replay took.
                          tr("kestrune: the replay was stopped after %1$s; it matched up to there.\n")),
                    {}};
        if (!complete_)
            return {0,
                    where(tr("kestrune: the replay matched the recording up to its end before its first answer,\n"
                             "where the recorded game was cut short.\n"),
                          // TRANSLATORS: %1$s is the last answer or key the replay took.
                          tr("kestrune: the replay matched the recording up to its end after %1$s,\n"
                             "where the recorded game was cut short.\n")),
                    {}};
        return {0,
                tr_n("kestrune: the replay matched all %1$d answers and keys of the recording.\n",
                     "kestrune: the replay matched all %1$d answers and keys of the recording.\n", inputs, {inputs}),
                {}};
    }

private:
    // Why the replayed event that departed is not the recorded one.
    std::string departure() const {
        const record::Event& replayed = departed_at_;
        if (!departed_from_)
            // TRANSLATORS: why a replay departs; %1$s is an event of the replayed game.
            return tr("this game goes on after the recorded end: it has %1$s.", {described(replayed)});
        const record::Event& recorded = *departed_from_;
        if (std::holds_alternative<record::Screen>(recorded) && std::holds_alternative<record::Screen>(replayed))
            // TRANSLATORS: why a replay departs.
            return std::string(tr("the screen differs from the recorded one."));
        if (std::holds_alternative<record::Saved>(recorded) && std::holds_alternative<record::Saved>(replayed))
            // TRANSLATORS: why a replay departs.
            return std::string(tr("the character saved differs from the recorded one."));
        // TRANSLATORS: why a replay departs; %1$s and %2$s are events of the replayed game and of
        // the recording.
        return tr("this game has %1$s\nwhere the recording has %2$s.", {described(replayed), described(recorded)});
    }

    // The verdict whose form says where the replay ended: before the recording's first answer, or
    // after the last input it took, which fills the second form's %1$s.
    std::string where(std::string_view before_first_answer, std::string_view after_input) const {
        if (record::input_number(last_input_) == 0) return std::string(before_first_answer);
        return filled(after_input, {described(last_input_)});
    }

    void show(const record::Event& event) {
        if (view_ != nullptr) view_->take(event);
    }

    // `recorded` is the event the recording has instead, or nothing past its end. The verdict is
    // told once the game is over, when the player's language is back in use.
    void depart(const record::Event& event, std::optional<record::Event> recorded) {
        departed_ = true;
        departed_at_ = event;
        departed_from_ = std::move(recorded);
        show(event);
        finish();
    }

    void refuse(record::ReadError error) {
        refused_ = std::move(error);
        finish();
    }

    void finish() {
        over_ = true;
        stop_();
    }

    record::EventReader recorded_;
    bool complete_;
    ReplayView* view_;
    std::function<void()> stop_;
    record::Event last_input_ = record::InputEnded{};
    std::size_t last_input_line_ = 0;
    std::string shown_;
    record::Event departed_at_ = record::InputEnded{};  // the replayed event that departed
    std::optional<record::Event> departed_from_;        // the recorded one it departed from
    std::optional<record::ReadError> refused_;
    bool over_ = false;
    bool departed_ = false;
    bool stopped_ = false;
};

// The recorded game set up again: its console, which the recorded answers and keys reach one at
// a time as the game asks for them, its store, its seed. Play runs it with the recorder given.
class ReplayedGame {
public:
    ReplayedGame(record::RecordingBytes& bytes, const record::RecordingSummary& summary)
        : summary_(summary), inputs_(bytes), console_(summary.header.console), store_(bytes, summary) {
        // The replayed game's own text: the recorder and the view have it already. Its messages
        // are not part of a recording.
        console_.discard_output();
        console_.discard_reports();
        console_.before_each_read([this] { type_next_input(); });
    }

    // Forgets the answers the game has not taken yet, so that it ends soon.
    void stop() {
        stopped_ = true;
        console_.clear_input();
    }

    int play(record::Recorder& recorder) {
        record::RecordingConsole console(console_, recorder);
        if (const auto& failed = summary_.output_failed) {
            const auto shown = std::get<record::OutputFailed>(record::as_shown(failed->failure));
            console.fail_output_as_recorded(failed->after, shown.offset, shown.reason);
        }
        record::RecordingStore store(store_, recorder);
        // A game that never reached its seed gets one all the same: a replay never reads the clock.
        const int status = run_game(console, store, save_in_working_folder(), summary_.seed.value_or(0),
                                    [&recorder](std::uint32_t seed) { recorder.event(record::Seed{seed}); });
        recorder.finish(status);
        return status;
    }

private:
    // The next recorded answer or key, as the game asks for input: a line of answers with its line
    // end, as typed, or a key's bytes.
    void type_next_input() {
        if (stopped_ || !console_.input_used_up()) return;
        for (std::optional<record::Event> event = inputs_.next(); event; event = inputs_.next()) {
            std::string piece;
            if (const auto* answer = std::get_if<record::Answer>(&*event))
                piece = answer->line + (answer->ended ? "\n" : "");
            if (const auto* key = std::get_if<record::Key>(&*event)) piece = key->bytes;
            if (piece.empty()) continue;
            console_.type(piece);
            return;
        }
    }

    const record::RecordingSummary& summary_;
    record::EventReader inputs_;
    platform::ScriptedConsole console_;
    record::ReplayedStore store_;
    bool stopped_ = false;
};

// The recording's text, in memory, summed up: a recording that tests made in memory is one.
struct InMemory {
    explicit InMemory(const record::Recording& recording)
        : text(record::recording_text(recording)),
          bytes(text),
          summary(std::get<record::RecordingSummary>(record::check_recording(bytes))) {}
    std::string text;
    record::BytesInMemory bytes;
    record::RecordingSummary summary;
};

// The game speaks the recording's language while it replays it; the verdict, the player's.
class RecordedLanguage {
public:
    explicit RecordedLanguage(const record::RecordingHeader& header)
        : spoken_(language_in_use()), known_(use_language_named(header.language)) {}
    ~RecordedLanguage() { use_language_named(spoken_); }
    RecordedLanguage(const RecordedLanguage&) = delete;
    RecordedLanguage& operator=(const RecordedLanguage&) = delete;

    bool known() const { return known_; }

private:
    std::string spoken_;
    bool known_;
};

record::ReadError unknown_language(const record::RecordingHeader& header) {
    return {header.language_line,
            // TRANSLATORS: why a recording cannot be replayed; %1$s is the code of its language.
            tr("made in a language this game does not speak (%1$s)", {header.language}), false};
}

}  // namespace

// Once the comparison is over, the game runs out of answers and ends; what it shows meanwhile is
// not kept.
ReplayOutcome replay(record::RecordingBytes& bytes, const record::RecordingSummary& summary, ReplayView* view) {
    ReplayedGame replayed(bytes, summary);
    record::Recorder recorder;
    Comparison comparison(bytes, summary, view, [&replayed, &recorder] {
        replayed.stop();
        recorder.stop();
    });
    recorder.add(comparison);
    {
        const RecordedLanguage language(summary.header);
        if (!language.known()) return {2, {}, unknown_language(summary.header)};
        replayed.play(recorder);
    }
    return comparison.outcome();
}

ReplayOutcome replay(const record::Recording& recording, ReplayView* view) {
    InMemory in_memory(recording);
    return replay(in_memory.bytes, in_memory.summary, view);
}

int record_again(record::RecordingBytes& bytes, const record::RecordingSummary& summary, record::Sink& recording_sink,
                 ReplayView* view) {
    const RecordedLanguage language(summary.header);
    if (!language.known()) return 2;
    ReplayedGame replayed(bytes, summary);
    record::Recorder recorder;
    recorder.add(recording_sink);
    if (view != nullptr) recorder.add(*view);
    const int status = replayed.play(recorder);
    return recorder.beyond_limits() ? 2 : status;
}

int record_again(const record::Recording& recording, record::Sink& recording_sink, ReplayView* view) {
    InMemory in_memory(recording);
    return record_again(in_memory.bytes, in_memory.summary, recording_sink, view);
}

}  // namespace kestrune
