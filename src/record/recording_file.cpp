// SPDX-License-Identifier: MIT
// The recording's lines on their way to the file.
#include "record/recording_file.hpp"

#include <utility>

#include "record/writer.hpp"

namespace kestrune::record {

RecordingFile::RecordingFile(std::unique_ptr<platform::NewFile> file, std::string header)
    : file_(std::move(file)), pending_(std::move(header)) {
    flush();
}

// What the game took, and what its store answered, reaches the file at once, before the game
// shows what it makes of it: a game killed at any instant keeps every answer whose effect the
// player saw. A screen's digest waits for the input that ends it.
void RecordingFile::take(const Event& event) {
    pending_ += event_line(event);
    if (!std::holds_alternative<Screen>(event)) flush();
}

// After a failed write the game plays on as it would without a recording; the player is told at
// the end.
void RecordingFile::flush() {
    if (pending_.empty()) return;
    if (failure_.empty()) failure_ = file_->write(pending_);
    pending_.clear();
}

}  // namespace kestrune::record
