// SPDX-License-Identifier: MIT
// The recording's lines on their way to the file.
#include "record/recording_file.hpp"

#include <utility>

#include "core/translation.hpp"
#include "record/limits.hpp"
#include "record/writer.hpp"

namespace kestrune::record {

RecordingFile::RecordingFile(std::unique_ptr<platform::NewFile> file, std::string header)
    : file_(std::move(file)), pending_(std::move(header)) {
    flush();
}

// What the game took, and what its store answered, reaches the file at once, before the game
// shows what it makes of it: a game killed at any instant keeps every answer whose effect the
// player saw. A screen's digest waits for the input that ends it. A recording that would grow
// past the largest a recording can be ends before that line.
void RecordingFile::take(const Event& event) {
    if (!stopped_.empty()) return;
    const std::string line = event_line(event);
    if (written_ + pending_.size() + line.size() > largest_recording) {
        flush();
        beyond_limits(inputs_, tr("it would go over the limit of %1$s", {limit_text(largest_recording)}));
        return;
    }
    if (input_number(event) != 0) inputs_ = input_number(event);
    pending_ += line;
    if (!std::holds_alternative<Screen>(event)) flush();
}

void RecordingFile::beyond_limits(int input, const std::string& reason) {
    if (!stopped_.empty()) return;
    flush();
    stopped_ = reason;
    stopped_after_ = input;
}

// After a failed write the game plays on as it would without a recording; the player is told at
// the end.
void RecordingFile::flush() {
    if (pending_.empty()) return;
    if (failure_.empty()) failure_ = file_->write(pending_);
    written_ += pending_.size();
    pending_.clear();
}

}  // namespace kestrune::record
