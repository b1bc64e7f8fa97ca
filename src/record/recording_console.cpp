// SPDX-License-Identifier: MIT
// The recording console: the answers pass through one line at a time, the screens through a tee.
#include "record/recording_console.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace kestrune::record {

// Hands the game one line of the other console's input at a time, so that the recorder hears each
// line as it was typed, whether a terminal gave it alone or a pipe in a block of many. How much
// input is waiting is the other console's, so that the game shows its output just as often.
class RecordingConsole::Lines : public std::streambuf {
public:
    Lines(std::streambuf& input, Recorder& recorder) : input_(input), recorder_(recorder) {}

protected:
    // A line without its line end comes only where the input ends: the game looks past it while
    // it reads its number, and finds the end.
    int_type underflow() override {
        if (at_end_) return the_end();
        recorder_.await_input();
        // The game may wait for the next line: the recording is kept up to here first.
        if (input_.in_avail() <= 0) recorder_.flush();
        line_.clear();
        for (int_type c = input_.sbumpc(); !traits_type::eq_int_type(c, traits_type::eof()); c = input_.sbumpc()) {
            line_ += traits_type::to_char_type(c);
            if (line_.back() == '\n') break;
        }
        if (line_.empty()) return the_end();
        const bool ended = line_.back() == '\n';
        at_end_ = !ended;
        recorder_.answer(line_.substr(0, line_.size() - (ended ? 1 : 0)), ended);
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

    std::streamsize showmanyc() override { return input_.in_avail(); }

private:
    int_type the_end() {
        at_end_ = true;
        recorder_.input_ended();
        return traits_type::eof();
    }

    std::streambuf& input_;
    Recorder& recorder_;
    std::string line_;
    bool at_end_ = false;
};

// Passes the game's text on to the other console and shows it to the recorder. The first write
// that fails is recorded; in a replay, the write that failed in the recorded game fails again.
class RecordingConsole::Shown : public std::streambuf {
public:
    Shown(RecordingConsole& console, std::streambuf& output) : console_(console), output_(output) {}

    struct PlannedFailure {
        int after = 0;
        std::uint64_t offset = 0;
        std::string reason;
    };
    std::optional<PlannedFailure> planned;
    std::optional<std::string> failure;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        return xsputn(&character, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (failure) return 0;
        const std::streamsize allowed = std::min(count, room());
        const std::streamsize written = output_.sputn(text, allowed);
        console_.recorder_.shown(std::string_view(text, static_cast<std::size_t>(written)));
        if (written < count) fail();
        return written;
    }

    int sync() override {
        const bool failed = failure || room() == 0 || output_.pubsync() != 0;
        console_.recorder_.flush();
        if (failed && !failure) fail();
        return failed ? -1 : 0;
    }

private:
    // How many more bytes may be written before the planned failure.
    std::streamsize room() const {
        const Recorder& recorder = console_.recorder_;
        if (!planned || recorder.inputs() < planned->after) return std::numeric_limits<std::streamsize>::max();
        if (recorder.inputs() > planned->after || recorder.screen_size() >= planned->offset) return 0;
        return static_cast<std::streamsize>(planned->offset - recorder.screen_size());
    }

    void fail() {
        failure = planned ? planned->reason : console_.console_.output_failure();
        console_.recorder_.event(OutputFailed{console_.recorder_.screen_size(), *failure});
    }

    RecordingConsole& console_;
    std::streambuf& output_;
};

RecordingConsole::RecordingConsole(platform::Console& console, Recorder& recorder)
    : console_(console),
      recorder_(recorder),
      lines_(std::make_unique<Lines>(console.input(), recorder)),
      shown_(std::make_unique<Shown>(*this, console.output())) {}

RecordingConsole::~RecordingConsole() = default;

void RecordingConsole::fail_output_as_recorded(int after, std::uint64_t offset, std::string reason) {
    shown_->planned = Shown::PlannedFailure{after, offset, std::move(reason)};
}

std::streambuf& RecordingConsole::input() { return *lines_; }

std::streambuf& RecordingConsole::output() { return *shown_; }

std::string RecordingConsole::output_failure() const { return shown_->failure.value_or(std::string()); }

std::optional<std::string> RecordingConsole::wait_for_key() {
    recorder_.await_input();
    recorder_.flush();
    std::optional<std::string> key = console_.wait_for_key();
    if (key) {
        recorder_.key(*key);
    } else {
        recorder_.input_ended();
    }
    return key;
}

}  // namespace kestrune::record
