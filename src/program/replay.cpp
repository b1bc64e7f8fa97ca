// SPDX-License-Identifier: MIT
// Playing a recording back, and the verdict.
#include "program/replay.hpp"

#include <functional>
#include <optional>
#include <utility>

#include "platform/scripted_console.hpp"
#include "program/game.hpp"
#include "record/quoting.hpp"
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

// What a person reads about an event in a verdict.
std::string described(const record::Event& event) {
    struct Describe {
        std::string operator()(const record::Screen& /*screen*/) const { return "a screen"; }
        std::string operator()(const record::Answer& answer) const {
            return "answer " + std::to_string(answer.number) + " " + shown_answer(answer.line);
        }
        std::string operator()(const record::Key& key) const { return "key " + std::to_string(key.number); }
        std::string operator()(const record::InputEnded& /*ended*/) const { return "the end of the input"; }
        std::string operator()(const record::Seed& seed) const { return "seed " + std::to_string(seed.value); }
        std::string operator()(const record::Lock& /*lock*/) const { return "a lock"; }
        std::string operator()(const record::SaveFile& /*file*/) const { return "the save found at the start"; }
        std::string operator()(const record::Saved& /*saved*/) const { return "a save"; }
        std::string operator()(const record::SaveFailed& /*failed*/) const { return "a failed save"; }
        std::string operator()(const record::Advice& /*advice*/) const { return "the advice after a failed save"; }
        std::string operator()(const record::OutputFailed& /*failed*/) const { return "a failed output"; }
        std::string operator()(const record::End& end) const { return "the end, status " + std::to_string(end.status); }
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

// Compares the replayed game's events with the recorded ones, and stops the game's input at the
// first that departs, at the end of a recording that was cut short, or when the viewer stops.
class Comparison : public record::Sink {
public:
    Comparison(const record::Recording& recording, ReplayView* view, std::function<void()> stop)
        : recording_(recording), view_(view), stop_(std::move(stop)) {}

    void take(const record::Event& event) override {
        if (over_) return;
        if (const auto* screen = std::get_if<record::Screen>(&event)) shown_ = screen->text;
        if (next_ == recording_.events.size()) {
            if (record::is_complete(recording_)) {
                depart(event, "this game goes on after the recorded end: it has " + described(event) + ".");
            } else {
                finish();
            }
            return;
        }
        const record::Event& recorded = recording_.events[next_];
        if (!record::same_event(recorded, event)) {
            depart(event, departure(recorded, event));
            return;
        }
        ++next_;
        if (const int number = record::input_number(event); number != 0) last_input_ = event;
        show(event);
        if (view_ != nullptr && view_->stopped()) {
            stopped_ = true;
            finish();
        }
    }

    void flush() override {
        if (view_ != nullptr) view_->flush();
    }

    ReplayOutcome outcome() const {
        const std::string inputs = std::to_string(record::input_number(last_input_));
        if (departed_)
            return {1, "kestrune: the replay departs from the recording " + where() + ":\n" + why_ + "\n" +
                           "This game showed:\n" + last_screen(shown_)};
        if (stopped_) return {0, "kestrune: the replay was stopped " + where() + "; it matched up to there.\n"};
        if (next_ < recording_.events.size() || !record::is_complete(recording_))
            return {0, "kestrune: the replay matched the recording up to its end " + where() +
                           ",\nwhere the recorded game was cut short.\n"};
        return {0, "kestrune: the replay matched all " + inputs + " answers and keys of the recording.\n"};
    }

private:
    // Why a replayed event is not the recorded one.
    static std::string departure(const record::Event& recorded, const record::Event& replayed) {
        if (std::holds_alternative<record::Screen>(recorded) && std::holds_alternative<record::Screen>(replayed))
            return "the screen differs from the recorded one.";
        if (std::holds_alternative<record::Saved>(recorded) && std::holds_alternative<record::Saved>(replayed))
            return "the character saved differs from the recorded one.";
        return "this game has " + described(replayed) + "\nwhere the recording has " + described(recorded) + ".";
    }

    std::string where() const {
        if (record::input_number(last_input_) == 0) return "before its first answer";
        return "after " + described(last_input_);
    }

    void show(const record::Event& event) {
        if (view_ != nullptr) view_->take(event);
    }

    void depart(const record::Event& event, std::string why) {
        departed_ = true;
        why_ = std::move(why);
        show(event);
        finish();
    }

    void finish() {
        over_ = true;
        stop_();
    }

    const record::Recording& recording_;
    ReplayView* view_;
    std::function<void()> stop_;
    std::size_t next_ = 0;
    record::Event last_input_ = record::InputEnded{};
    std::string shown_;
    std::string why_;
    bool over_ = false;
    bool departed_ = false;
    bool stopped_ = false;
};

// The recorded game set up again: its console with the recorded answers and keys typed in advance,
// its store, its seed. Play runs it with the recorder given.
class ReplayedGame {
public:
    explicit ReplayedGame(const record::Recording& recording) : recording_(recording), console_(recording.console) {
        for (const record::Event& event : recording.events) {
            if (const auto* answer = std::get_if<record::Answer>(&event))
                console_.type(answer->line + (answer->ended ? "\n" : ""));
            if (const auto* key = std::get_if<record::Key>(&event)) console_.type(key->bytes);
        }
        // The replayed game's own text: the recorder and the view have it already.
        console_.discard_output();
    }

    // Forgets the answers the game has not taken yet, so that it ends soon.
    void stop() { console_.clear_input(); }

    int play(record::Recorder& recorder) {
        record::RecordingConsole console(console_, recorder);
        plan_output_failure(console);
        record::ReplayedStore replayed(recording_);
        record::RecordingStore store(replayed, recorder);
        const int status = run_game(console, store, save_in_working_folder(), recorded_seed(),
                                    [&recorder](std::uint32_t seed) { recorder.event(record::Seed{seed}); });
        recorder.finish(status);
        return status;
    }

private:
    // A game that never reached its seed gets one all the same: a replay never reads the clock.
    std::uint32_t recorded_seed() const {
        for (const record::Event& event : recording_.events)
            if (const auto* seed = std::get_if<record::Seed>(&event)) return seed->value;
        return 0;
    }

    void plan_output_failure(record::RecordingConsole& console) const {
        int inputs = 0;
        for (const record::Event& event : recording_.events) {
            if (record::input_number(event) != 0) ++inputs;
            if (std::holds_alternative<record::OutputFailed>(event)) {
                const auto failed = std::get<record::OutputFailed>(record::as_shown(event));
                return console.fail_output_as_recorded(inputs, failed.offset, failed.reason);
            }
        }
    }

    const record::Recording& recording_;
    platform::ScriptedConsole console_;
};

}  // namespace

ReplayOutcome replay(const record::Recording& recording, ReplayView* view) {
    ReplayedGame replayed(recording);
    Comparison comparison(recording, view, [&replayed] { replayed.stop(); });
    record::Recorder recorder;
    recorder.add(comparison);
    replayed.play(recorder);
    return comparison.outcome();
}

int record_again(const record::Recording& recording, record::Sink& recording_sink, ReplayView* view) {
    ReplayedGame replayed(recording);
    record::Recorder recorder;
    recorder.add(recording_sink);
    if (view != nullptr) recorder.add(*view);
    return replayed.play(recorder);
}

}  // namespace kestrune
