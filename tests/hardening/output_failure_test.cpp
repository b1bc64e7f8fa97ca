// SPDX-License-Identifier: MIT
// The built game with a standard output that cannot be written: it stops with one line on
// standard error and status 1, saves nothing, and never runs on with nobody able to see it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/run_binary.hpp"
#include "timed_run.hpp"

namespace kestrune::testing {
namespace {

// Far above what these games need: only a game that runs on without end comes near it.
constexpr std::chrono::seconds limit{20};

TEST(OutputFailure, TheGameStopsWithoutSaving) {
    struct Case {
        const char* command;
        const char* input;
        const char* reason;
    };
    const Case cases[] = {
        // All answers are at hand, so the output is first written just before the save.
        {R"("$KESTRUNE" >/dev/full)", "2 1 6 7\n", "No space left on device"},
        {R"("$KESTRUNE" >&-)", "2 1 6 7\n", "Bad file descriptor"},
        // Endless answers: the buffer fills and fails in the middle of play.
        {R"(yes 6 | "$KESTRUNE" >/dev/full)", "", "No space left on device"},
    };
    // A character with 1000 gold who buys a weapon, so a save would change the file.
    const std::string old_save = "2\n2\n0\n0\n20\n20\n0\n100\n1\n1000\n0\n0\n45100\n0";
    for (const Case& c : cases) {
        ScratchDirectory directory;
        directory.write("Kestrune.sav", old_save);
        const TimedRun run = run_command_within(directory, c.input, c.command, limit);
        ASSERT_TRUE(run.ended) << c.command << ": still running after " << limit.count() << " s";
        EXPECT_EQ(run.status, 1) << c.command;
        EXPECT_EQ(run.err, std::string("Kestrune: the output failed (") + c.reason + "); the game was not saved.\n")
            << c.command;
        EXPECT_EQ(directory.read("Kestrune.sav"), old_save) << c.command;
    }
}

}  // namespace
}  // namespace kestrune::testing
