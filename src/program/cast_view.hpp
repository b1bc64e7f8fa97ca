// SPDX-License-Identifier: MIT
// A replay written as an asciicast (version 2), the file that `asciinema play` shows in a
// terminal and asciinema's web player in a page: a terminal of 80 by 24 receives what the paced
// replay sends a terminal (replay_views.hpp), each screen held as long as that replay holds it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/recording_files.hpp"
#include "program/replay.hpp"

namespace kestrune {

class CastView final : public ReplayView {
public:
    // Writes the cast's header at once. `now_and_then`, when given, runs as the replay waits
    // between two screens: the page lets itself run there.
    CastView(std::unique_ptr<platform::NewFile> file, double speed, std::function<void()> now_and_then = {});

    void take(const record::Event& event) override;
    void flush() override;
    // True once the cast ends: a write failed, or the next event would pass the largest cast.
    bool stopped() const override { return !failure_.empty() || !cut_.empty(); }

    // The cast's last event, once the last screen has been held: the replay's verdict, also after
    // the cast was cut at its limit when the verdict fits, but not after a failed write.
    void end_with(std::string_view verdict);

    // Why a write failed, the first time one did; empty while all have succeeded.
    const std::string& failure() const { return failure_; }
    // Why the cast ends before the replay did, at the largest a cast can be, and after which
    // input; empty while it has not.
    const std::string& cut() const { return cut_; }
    int cut_after() const { return cut_after_; }

private:
    void output(std::string_view text);
    void write(std::string& pending);

    std::unique_ptr<platform::NewFile> file_;
    double speed_;
    std::function<void()> now_and_then_;
    std::uint64_t microseconds_ = 0;  // when the next output appears, from the start of the cast
    std::uint64_t written_ = 0;
    int inputs_ = 0;  // the last input the cast shows
    std::string failure_;
    std::string cut_;
    int cut_after_ = 0;
};

}  // namespace kestrune
