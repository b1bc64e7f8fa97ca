// SPDX-License-Identifier: MIT
// A console that needs no system: its input is given in advance, piece by piece, and what the
// game shows goes to a string, or wherever the caller says (a replay shown on a terminal). Tests,
// fuzzers, benchmarks and replays play through it.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace kestrune::platform {

class ScriptedConsole final : public Console {
public:
    explicit ScriptedConsole(ConsoleBehaviour behaviour = {});
    ~ScriptedConsole() override;
    ScriptedConsole(const ScriptedConsole&) = delete;
    ScriptedConsole& operator=(const ScriptedConsole&) = delete;

    // Adds a piece of input after what the game has not read yet: the game receives each piece
    // whole when it needs more, as it receives a typed line from a terminal or a block from a
    // pipe. A pause that waits takes one key from the start of the next piece it has not
    // received, as a terminal's key wait takes the next key typed.
    void type(std::string_view text);
    // Forgets the input that the game has not read yet.
    void clear_input();
    // True when the game has read every piece given (pieces handed on count as read).
    bool input_used_up() const;
    // Takes the answers from `input` instead of the pieces typed (a fuzzer's bytes, a benchmark's
    // answers replayed from memory); a pause that waits then takes no key.
    void read_from(std::streambuf& input);

    // Sends what the game shows, and its messages, there instead of to this console's strings.
    void show_on(std::streambuf& output, std::ostream& errors);
    // Everything shown so far, and the same while emptying it.
    std::string printed() const;
    std::string take_printed();
    // The messages written to errors() so far, and the same while emptying them.
    std::string errors_written() const;
    std::string take_errors();
    // From now on every write of this console's own output fails with this system error number.
    void fail_output(int error);

    ConsoleBehaviour behaviour() const override { return behaviour_; }
    void prepare() override {}
    void restore() override {}
    std::streambuf& input() override;
    std::string input_failure() const override { return {}; }
    std::streambuf& output() override;
    std::string output_failure() const override;
    std::ostream& errors() override;
    std::optional<std::string> wait_for_key() override;
    // A key typed in advance is there at once; otherwise none comes, without a wait.
    std::optional<std::string> key_within(int /*milliseconds*/) override { return wait_for_key(); }
    void hold_window_before_exit() override {}

private:
    class Input;
    class Output;

    ConsoleBehaviour behaviour_;
    std::deque<std::string> pieces_;  // input not yet handed to the game
    std::unique_ptr<Input> input_;
    std::unique_ptr<Output> output_;
    std::ostringstream errors_;
    std::streambuf* read_from_ = nullptr;
    std::streambuf* shown_on_ = nullptr;
    std::ostream* shown_errors_ = nullptr;
};

}  // namespace kestrune::platform
