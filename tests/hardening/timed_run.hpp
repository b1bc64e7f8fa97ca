// SPDX-License-Identifier: MIT
// Runs the built game with piped answers, as run_binary.hpp does, but stops it when it has not
// ended within a time limit: a game that hangs then fails its test instead of the whole suite.
// A shell command around the game can redirect its streams or feed it endless input.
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

// Runs `command` with /bin/sh in the directory instead of the game alone: `input` on standard
// input and the two output files as above, unless the command redirects them. $KESTRUNE holds the
// game's path. At the limit, everything the command started is killed.
TimedRun run_command_within(const ScratchDirectory& directory, const std::string& input, const std::string& command,
                            std::chrono::seconds limit);

}  // namespace kestrune::testing
