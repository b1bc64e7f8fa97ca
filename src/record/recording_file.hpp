// SPDX-License-Identifier: MIT
// The sink that writes a recording to its file as the game goes: each answer, key and answer of
// the store is written as it comes, and a screen's digest when the game waits or ends, so that a
// closed window or a kill keeps what was played.
#pragma once

#include <memory>
#include <string>

#include "platform/recording_files.hpp"
#include "record/recorder.hpp"

namespace kestrune::record {

class RecordingFile final : public Sink {
public:
    // Writes `header` at once.
    RecordingFile(std::unique_ptr<platform::NewFile> file, std::string header);

    void take(const Event& event) override;
    void flush() override;

    // Why a write failed, the first time one did; empty while all have succeeded.
    const std::string& failure() const { return failure_; }

private:
    std::unique_ptr<platform::NewFile> file_;
    std::string pending_;
    std::string failure_;
};

}  // namespace kestrune::record
