// SPDX-License-Identifier: MIT
// The recording's lines on their way to the file.
#include "record/recording_file.hpp"

#include <utility>

#include "record/writer.hpp"

namespace kestrune::record {

namespace {

// A long piped game waits seldom; its lines go out in blocks of about this size meanwhile.
constexpr std::size_t largest_pending = std::size_t{1} << 16;

}  // namespace

RecordingFile::RecordingFile(std::unique_ptr<platform::NewFile> file, std::string header)
    : file_(std::move(file)), pending_(std::move(header)) {
    flush();
}

void RecordingFile::take(const Event& event) {
    pending_ += event_line(event);
    if (pending_.size() >= largest_pending) flush();
}

// After a failed write the game plays on as it would without a recording; the player is told at
// the end.
void RecordingFile::flush() {
    if (pending_.empty()) return;
    if (failure_.empty()) failure_ = file_->write(pending_);
    pending_.clear();
}

}  // namespace kestrune::record
