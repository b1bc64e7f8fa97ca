// SPDX-License-Identifier: MIT
// Events in order, screens between inputs.
#include "record/recorder.hpp"

#include <utility>

#include "core/translation.hpp"
#include "record/limits.hpp"
#include "record/screens.hpp"

namespace kestrune::record {

void Recorder::shown(std::string_view text) {
    screen_size_ += text.size();
    if (beyond_) return;
    if (screen_size_ > largest_screen) {
        // TRANSLATORS: why a recording ends early or cannot be replayed; %1$d is the number of
        // an answer or key, %2$s the limit, such as "4 MiB".
        pass_limit(tr("the screen after input %1$d is over the limit of %2$s", {inputs_, limit_text(largest_screen)}));
        return;
    }
    screen_ += text;
}

void Recorder::answer_too_long() {
    // TRANSLATORS: why a recording ends early; %1$d is the number of the answer, %2$s the limit,
    // such as "64 KiB".
    pass_limit(tr("input %1$d is over the limit of %2$s for an answer", {inputs_ + 1, limit_text(longest_answer)}));
}

void Recorder::pass_limit(const std::string& reason) {
    if (beyond_) return;
    beyond_ = true;
    screen_.clear();
    for (Sink* sink : sinks_) sink->beyond_limits(inputs_, reason);
}

void Recorder::await_input() {
    if (screen_sent_) return;
    std::string text = with_plain_clears(screen_);
    const std::uint32_t digest = screen_digest(text);
    send(Screen{digest, std::move(text)});
    screen_.clear();
    screen_size_ = 0;
    screen_sent_ = true;
}

void Recorder::answer(std::string line, bool ended) {
    if (line.size() > longest_answer) answer_too_long();
    await_input();
    send(Answer{++inputs_, std::move(line), ended});
    screen_sent_ = false;
}

void Recorder::key(std::string bytes) {
    if (bytes.size() > longest_answer) answer_too_long();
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
    if (beyond_) return;
    for (Sink* sink : sinks_) sink->take(event);
}

}  // namespace kestrune::record
