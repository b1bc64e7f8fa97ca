// SPDX-License-Identifier: MIT
// The sink that writes a recording to its file as the game goes: each answer, key and answer of
// the store is written as it comes, and a screen's digest when the game waits or ends, so that a
// closed window or a kill keeps what was played.
#pragma once

#include <cstdint>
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
    void beyond_limits(int input, const std::string& reason) override;

    // Why a write failed, the first time one did; empty while all have succeeded.
    const std::string& failure() const { return failure_; }
    // Why the recording ends before the game did, at a limit of what a recording holds, and
    // after which input; empty while it has not.
    const std::string& stopped() const { return stopped_; }
    int stopped_after() const { return stopped_after_; }

private:
    std::unique_ptr<platform::NewFile> file_;
    std::string pending_;
    std::uint64_t written_ = 0;
    int inputs_ = 0;
    std::string failure_;
    std::string stopped_;
    int stopped_after_ = 0;
};

}  // namespace kestrune::record
