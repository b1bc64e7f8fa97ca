// SPDX-License-Identifier: MIT
// Events in order, screens between inputs.
#include "record/recorder.hpp"

#include <utility>

#include "record/screens.hpp"

namespace kestrune::record {

void Recorder::await_input() {
    if (screen_sent_) return;
    std::string text = with_plain_clears(screen_);
    const std::uint32_t digest = screen_digest(text);
    send(Screen{digest, std::move(text)});
    screen_.clear();
    screen_sent_ = true;
}

void Recorder::answer(std::string line, bool ended) {
    await_input();
    send(Answer{++inputs_, std::move(line), ended});
    screen_sent_ = false;
}

void Recorder::key(std::string bytes) {
    await_input();
    send(Key{++inputs_, std::move(bytes)});
    screen_sent_ = false;
}

void Recorder::input_ended() {
    if (!input_ended_) send(InputEnded{});
    input_ended_ = true;
}

void Recorder::event(const Event& event) { send(event); }

// Text written after the last screen was sent (none, as the game ends) would start another.
void Recorder::finish(int status) {
    if (!screen_sent_ || !screen_.empty()) {
        screen_sent_ = false;
        await_input();
    }
    send(End{status});
    flush();
}

void Recorder::flush() {
    for (Sink* sink : sinks_) sink->flush();
}

void Recorder::send(const Event& event) {
    for (Sink* sink : sinks_) sink->take(event);
}

}  // namespace kestrune::record
