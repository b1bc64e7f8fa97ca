// SPDX-License-Identifier: MIT
// Runs the built game with piped answers, as run_binary.hpp does, but stops it when it has not
// ended within a time limit: a game that hangs then fails its test instead of the whole suite.
// A shell command around the game can redirect its streams or feed it endless input. It can also
// kill the game in the middle of writing its save, as a crash or a power cut would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "support/run_binary.hpp"

namespace kestrune::testing {

struct TimedRun {
    bool ended = false;                // false: still running at the limit, and killed
    bool killed_while_saving = false;  // SIGKILL was sent while the game was saving
    int status = -1;                   // exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

TimedRun run_game_binary_within(const ScratchDirectory& directory, const std::string& input,
                                std::chrono::seconds limit);

// Runs `command` with /bin/sh in the directory instead of the game alone: `input` on standard
// input and the two output files as above, unless the command redirects them. $KESTRUNE holds the
// game's path, $KESTRUNE_WITH_FAULTS that of its test build (run_binary.hpp). At the limit,
// everything the command started is killed.
TimedRun run_command_within(const ScratchDirectory& directory, const std::string& input, const std::string& command,
                            std::chrono::seconds limit);
// The same, but the game is killed with SIGKILL `delay` after it starts writing its save (a file
// of the save is created or written in the directory); a game that never saves ends as usual.
TimedRun run_game_binary_killed_while_saving(const ScratchDirectory& directory, const std::string& input,
                                             std::chrono::seconds limit, std::chrono::microseconds delay);

// The built game in `directory` with its answers on a pipe that the test fills as it goes, so that
// the test can act on the folder while the game runs. Output and errors go to the directory's
// .output and .errors files. A shell `command` may start the game instead, as run_command_within.
class PipedGame {
public:
    explicit PipedGame(const ScratchDirectory& directory, const std::string& command = "exec \"$KESTRUNE\"");
    ~PipedGame();
    PipedGame(const PipedGame&) = delete;
    PipedGame& operator=(const PipedGame&) = delete;

    void type(const std::string& answers);
    // Waits until the output the game has flushed contains `text`; false after `limit`.
    bool wait_for_output(const std::string& text, std::chrono::seconds limit);
    // Ends the input and waits for the game to end, killing it after `limit`.
    TimedRun finish(std::chrono::seconds limit);

private:
    const ScratchDirectory& directory_;
    int input_ = -1;
    pid_t child_ = -1;
};

}  // namespace kestrune::testing
