// SPDX-License-Identifier: MIT
// A console that needs no system: its input is given in advance, piece by piece, and what the
// game shows is kept in strings, or passed to another console (a replay shown on a terminal).
// Tests, benchmarks and replays play through it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console.hpp"

namespace kestrune::platform {

class ScriptedConsole final : public Console {
public:
    explicit ScriptedConsole(ConsoleBehaviour behaviour = {}) : behaviour_(behaviour) {}

    // Adds a piece of input after what the game has not read yet: the game receives each piece
    // whole when it needs more, as it receives a typed line from a terminal or a block from a
    // pipe. A pause that waits takes one key from the start of the next piece it has not
    // received, as a terminal's key wait takes the next key typed.
    void type(std::string_view text);
    // Forgets the input that the game has not read yet.
    void clear_input();
    // True when the game has received every piece given.
    bool input_used_up() const { return pieces_.empty() && handed_ == handing_.size(); }
    // Shows each piece as the game receives it, as a terminal echoes a line when it is read.
    void echo_input() { echo_ = true; }
    // Runs `step` each time the game asks for more input or waits for a key with no piece left,
    // before it receives the next piece: a test or a benchmark may look at what was shown and type
    // the answer then, and a replay types the next recorded answer.
    void before_each_read(std::function<void()> step) { before_read_ = std::move(step); }

    // Passes what the game shows, and its messages, to `other` instead of keeping them.
    void show_on(Console& other) { shown_on_ = &other; }
    // Keeps nothing of what the game shows, and only counts it; its reports are kept.
    void discard_output() { discard_ = true; }
    // Keeps none of its reports either.
    void discard_reports() { discard_reports_ = true; }
    // Everything shown so far (kept), and the same while emptying it; how many bytes were shown.
    const std::string& printed() const { return printed_; }
    std::string take_printed();
    std::uint64_t shown_bytes() const { return shown_bytes_; }
    // The messages reported so far, and the same while emptying them.
    const std::string& errors_written() const { return reported_; }
    std::string take_errors();
    // From now on every write of the output fails with this system error number.
    void fail_output(int error) { error_ = error; }

    ConsoleBehaviour behaviour() const override { return behaviour_; }
    void prepare() override {}
    void restore() override {}
    std::size_t read(char* buffer, std::size_t capacity) override;
    std::string input_failure() const override { return {}; }
    bool write(std::string_view text) override;
    bool flush() override;
    std::string output_failure() const override;
    void report(std::string_view message) override;
    std::optional<std::string> wait_for_key() override;
    // A key typed in advance is there at once; otherwise none comes, without a wait.
    std::optional<std::string> key_within(int /*milliseconds*/) override { return wait_for_key(); }
    void hold_window_before_exit() override {}

private:
    ConsoleBehaviour behaviour_;
    std::deque<std::string> pieces_;  // input not yet handed to the game
    std::string handing_;             // the piece being handed, from `handed_`, when it was too long at once
    std::size_t handed_ = 0;
    bool echo_ = false;
    std::function<void()> before_read_;
    Console* shown_on_ = nullptr;
    bool discard_ = false;
    bool discard_reports_ = false;
    std::string printed_;
    std::uint64_t shown_bytes_ = 0;
    std::string reported_;
    int error_ = 0;
};

}  // namespace kestrune::platform
