// SPDX-License-Identifier: MIT
// The recorder: turns what a game shows and takes into the events of a recording, in the order
// they happen, and hands each to its sinks (the file being written, a replay's comparison, a
// replay's view). A screen ends when the game waits for its next input, or when it ends. Once the
// game passes a limit of what a recording holds, no more events are sent: a recording ends there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "record/events.hpp"

namespace kestrune::record {

class Sink {
public:
    virtual ~Sink() = default;
    virtual void take(const Event& event) = 0;
    // The game is about to wait, or it has ended: what it took must be kept now.
    virtual void flush() {}
    // The game passed a limit of what a recording holds (limits.hpp), after input `input` (0:
    // before the first): no event comes after this.
    virtual void beyond_limits(int /*input*/, const std::string& /*reason*/) {}
};

class Recorder {
public:
    void add(Sink& sink) { sinks_.push_back(&sink); }

    // The game's text, as it writes it.
    void shown(std::string_view text);
    // The bytes written since the last input, and how many inputs were taken.
    std::uint64_t screen_size() const { return screen_size_; }
    int inputs() const { return inputs_; }
    // An answer longer than a recording holds: the recording ends here.
    void answer_too_long();
    // True once the game has passed a limit of what a recording holds.
    bool beyond_limits() const { return beyond_; }
    // From now on nothing is kept or sent: what the game does is no longer looked at.
    void stop() {
        beyond_ = true;
        screen_.clear();
    }

    // The game waits for its next input: the screen it shows is complete.
    void await_input();
    // The input it took, which starts the next screen.
    void answer(std::string line, bool ended);
    void key(std::string bytes);
    // A read found the input ended; the first time only, whichever read it was.
    void input_ended();
    // The seed, the store's answers, a failed output.
    void event(const Event& event);
    // The game ended with this status.
    void finish(int status);

    void flush();

private:
    void send(const Event& event);
    void pass_limit(const std::string& reason);

    std::vector<Sink*> sinks_;
    std::string screen_;             // what the game wrote since the screen began, up to the largest screen
    std::uint64_t screen_size_ = 0;  // ... and how much that was
    bool beyond_ = false;
    bool screen_sent_ = false;
    bool input_ended_ = false;
    int inputs_ = 0;
};

}  // namespace kestrune::record
