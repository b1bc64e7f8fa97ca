// SPDX-License-Identifier: MIT
// Runs the built game with piped answers, as run_binary.hpp does, but stops it when it has not
// ended within a time limit: a game that hangs then fails its test instead of the whole suite.
#pragma once

#include <chrono>
#include <string>

#include "support/run_binary.hpp"

namespace kestrune::testing {

struct TimedRun {
    bool ended = false;  // false: still running at the limit, and killed
    int status = -1;     // exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

TimedRun run_game_binary_within(const ScratchDirectory& directory, const std::string& input,
                                std::chrono::seconds limit);

}  // namespace kestrune::testing
