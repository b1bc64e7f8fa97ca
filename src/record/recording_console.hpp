// SPDX-License-Identifier: MIT
// A console that records: the game plays on another console exactly as it would without it, and
// the recorder hears every line of answers and every key the game takes, and all it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "record/recorder.hpp"

namespace kestrune::record {

class RecordingConsole final : public platform::Console {
public:
    RecordingConsole(platform::Console& console, Recorder& recorder);
    ~RecordingConsole() override;
    RecordingConsole(const RecordingConsole&) = delete;
    RecordingConsole& operator=(const RecordingConsole&) = delete;

    // For a replay of a game whose output failed: the output fails as it did, past `offset`
    // bytes of the screen after input `after`, for `reason`.
    void fail_output_as_recorded(int after, std::uint64_t offset, std::string reason);

    platform::ConsoleBehaviour behaviour() const override { return console_.behaviour(); }
    void prepare() override { console_.prepare(); }
    void restore() override { console_.restore(); }
    std::size_t read(char* buffer, std::size_t capacity) override;
    std::string input_failure() const override { return console_.input_failure(); }
    bool write(std::string_view text) override;
    bool flush() override;
    std::string output_failure() const override;
    void report(std::string_view message) override { console_.report(message); }
    std::optional<std::string> wait_for_key() override;
    std::optional<std::string> key_within(int milliseconds) override { return console_.key_within(milliseconds); }
    void hold_window_before_exit() override { console_.hold_window_before_exit(); }

private:
    // A failure of the output that a replay plants where the recorded game's output failed.
    struct PlannedFailure {
        int after = 0;
        std::uint64_t offset = 0;
        std::string reason;
    };

    bool next_line(std::string& line);
    std::size_t pass_through(char* buffer, std::size_t capacity);
    std::size_t the_end();
    std::uint64_t room() const;
    void fail();

    platform::Console& console_;
    Recorder& recorder_;
    std::string pending_;  // what the other console gave, from `pending_at_`, not yet a line
    std::size_t pending_at_ = 0;
    std::string line_;  // the line being handed to the game, from `line_at_`
    std::size_t line_at_ = 0;
    bool at_end_ = false;
    std::optional<PlannedFailure> planned_;
    std::optional<std::string> failure_;  // why the output failed, once it has
};

}  // namespace kestrune::record
