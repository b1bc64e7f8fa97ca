// SPDX-License-Identifier: MIT
// A console that records: the game plays on another console exactly as it would without it, and
// the recorder hears every line of answers and every key the game takes, and all it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
    std::streambuf& input() override;
    std::string input_failure() const override { return console_.input_failure(); }
    std::streambuf& output() override;
    std::string output_failure() const override;
    std::ostream& errors() override { return console_.errors(); }
    std::optional<std::string> wait_for_key() override;
    std::optional<std::string> key_within(int milliseconds) override { return console_.key_within(milliseconds); }
    void hold_window_before_exit() override { console_.hold_window_before_exit(); }

private:
    class Lines;
    class Shown;

    platform::Console& console_;
    Recorder& recorder_;
    std::unique_ptr<Lines> lines_;
    std::unique_ptr<Shown> shown_;
};

}  // namespace kestrune::record
