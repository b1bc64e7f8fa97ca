// SPDX-License-Identifier: MIT
// The two ways a replay is shown: a transcript, when its output is piped or kept, and the
// screens at a pace a person can follow, on a terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "program/replay.hpp"

namespace kestrune {

// How long a paced replay holds a screen before it goes on, in milliseconds at `speed`: a moment,
// and a little more for each line of what follows its last clear, up to a limit.
double screen_hold_milliseconds(std::string_view screen, double speed);

// A screen's text as a terminal is sent it: each clear (a "\f" in a replay's screens) as the
// game's clearing sequence.
std::string with_clear_sequences(std::string_view screen);

// An answer as the terminal showed it while it was typed, after its prompt: what is not
// printable written visibly, and the line end.
std::string typed_answer(const record::Answer& answer);

// The text the game showed, with its inputs and clears as visible marks: a clear as a line
// "[clear]", an answer as "[answer 3 "1"]" after its prompt, a key as "[key 4 " "]" after the
// pause's prompt, and the end of the input, a failed output and the end of the game as lines
// of their own, in the words of the recording.
class TranscriptView final : public ReplayView {
public:
    explicit TranscriptView(platform::Console& out) : out_(out) {}

    void take(const record::Event& event) override;
    void flush() override { out_.flush(); }

private:
    std::string mark(const record::Event& event, bool own_line);

    platform::Console& out_;
    bool line_started_ = false;  // the last text written does not end a line
};

// Each screen on a terminal, then a wait that grows with its lines, divided by the speed. During
// the wait Space or Enter shows the next screen at once, + and - double and halve the speed,
// and q or Escape stops.
class PacedView final : public ReplayView {
public:
    PacedView(platform::Console& terminal, double speed);

    void take(const record::Event& event) override;
    bool stopped() const override { return stopped_; }

    // Before the verdict: the terminal's colours, its normal screen and its cursor as a shell
    // expects them, whatever a screen may have changed, so that the verdict is seen as written.
    void put_terminal_back();

private:
    void wait_after(const std::string& screen);

    platform::Console& terminal_;
    double speed_;
    bool clears_with_escapes_;
    bool stopped_ = false;
};

}  // namespace kestrune
