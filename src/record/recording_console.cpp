// SPDX-License-Identifier: MIT
// The recording console: the answers pass through one line at a time, the screens through a tee.
#include "record/recording_console.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "record/limits.hpp"

namespace kestrune::record {

RecordingConsole::RecordingConsole(platform::Console& console, Recorder& recorder)
    : console_(console), recorder_(recorder) {}

RecordingConsole::~RecordingConsole() = default;

void RecordingConsole::fail_output_as_recorded(int after, std::uint64_t offset, std::string reason) {
    planned_ = PlannedFailure{after, offset, std::move(reason)};
}

// Hands the game one line of the other console's input at a time, so that the recorder hears each
// line as it was typed, whether a terminal gave it alone or a pipe in a block of many. A line
// without its line end comes only where the input ends: the game looks past it while it reads
// its number, and finds the end. A line longer than a recording holds ends the recording, and
// the input then passes through as it comes, never held whole.
std::size_t RecordingConsole::read(char* buffer, std::size_t capacity) {
    if (line_at_ == line_.size()) {
        if (at_end_) return the_end();
        if (recorder_.beyond_limits()) return pass_through(buffer, capacity);
        recorder_.await_input();
        // The game may wait for the next line: the recording is kept up to here first.
        if (pending_at_ == pending_.size()) recorder_.flush();
        line_at_ = 0;
        if (!next_line(line_)) {
            recorder_.answer_too_long();
            return pass_through(buffer, capacity);
        }
        if (line_.empty()) return the_end();
        const bool ended = line_.back() == '\n';
        at_end_ = !ended;
        recorder_.answer(line_.substr(0, line_.size() - (ended ? 1 : 0)), ended);
    }
    const std::size_t count = std::min(capacity, line_.size() - line_at_);
    std::memcpy(buffer, line_.data() + line_at_, count);
    line_at_ += count;
    return count;
}

// Puts the next line of the other console's input, with its line end, in `line`; the rest of the
// input when it ends without one. False when the line is longer than an answer can be.
bool RecordingConsole::next_line(std::string& line) {
    std::array<char, 4096> block;
    std::size_t end = pending_.find('\n', pending_at_);
    while (end == std::string::npos) {
        if (pending_.size() - pending_at_ > longest_answer + 1) return false;
        const std::size_t n = console_.read(block.data(), block.size());
        if (n == 0) {
            line.assign(pending_, pending_at_);
            pending_.clear();
            pending_at_ = 0;
            return true;
        }
        const std::size_t searched = pending_.size();
        pending_.append(block.data(), n);
        end = pending_.find('\n', searched);
    }
    line.assign(pending_, pending_at_, end + 1 - pending_at_);
    pending_at_ = end + 1;
    // What was handed on is dropped once it is most of what is kept, so each byte moves once.
    if (pending_at_ > pending_.size() / 2) {
        pending_.erase(0, pending_at_);
        pending_at_ = 0;
    }
    return true;
}

// Once the recording has ended at a limit: what is kept, then the other console's input as it comes.
std::size_t RecordingConsole::pass_through(char* buffer, std::size_t capacity) {
    if (pending_at_ == pending_.size()) return console_.read(buffer, capacity);
    const std::size_t count = std::min(capacity, pending_.size() - pending_at_);
    std::memcpy(buffer, pending_.data() + pending_at_, count);
    pending_at_ += count;
    return count;
}

std::size_t RecordingConsole::the_end() {
    at_end_ = true;
    recorder_.input_ended();
    return 0;
}

// Passes the game's text on to the other console and shows it to the recorder. The first write
// that fails is recorded; in a replay, the write that failed in the recorded game fails again.
bool RecordingConsole::write(std::string_view text) {
    if (failure_) return false;
    const auto allowed = static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), room()));
    const bool written = console_.write(text.substr(0, allowed));
    if (written) recorder_.shown(text.substr(0, allowed));
    if (!written || allowed < text.size()) fail();
    return !failure_;
}

bool RecordingConsole::flush() {
    const bool failed = failure_ || room() == 0 || !console_.flush();
    recorder_.flush();
    if (failed && !failure_) fail();
    return !failed;
}

// How many more bytes may be written before the planned failure.
std::uint64_t RecordingConsole::room() const {
    if (!planned_ || recorder_.inputs() < planned_->after) return std::numeric_limits<std::uint64_t>::max();
    if (recorder_.inputs() > planned_->after || recorder_.screen_size() >= planned_->offset) return 0;
    return planned_->offset - recorder_.screen_size();
}

void RecordingConsole::fail() {
    failure_ = planned_ ? planned_->reason : console_.output_failure();
    recorder_.event(OutputFailed{recorder_.screen_size(), *failure_});
}

std::string RecordingConsole::output_failure() const { return failure_.value_or(std::string()); }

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
