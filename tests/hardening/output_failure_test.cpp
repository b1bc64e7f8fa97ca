// SPDX-License-Identifier: MIT
// The built game with a standard output that cannot be written: it stops with one line on
// standard error and status 1, saves nothing, and never runs on with nobody able to see it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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
        // The first prompt writes the title and the menu, whose write fails: the game stops there.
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

// The reader of the screens leaves after the first one, and only then do all the answers come,
// at once: the game has nothing more to show until it saves, so the output's check before the
// save is what finds the reader gone. SIGPIPE is ignored, as a game may ignore it, so that the
// write fails with EPIPE rather than ending the game.
TEST(OutputFailure, AReaderGoneAfterTheFirstScreenKeepsTheOldSave) {
    const std::string old_save = "2\n2\n0\n0\n20\n20\n0\n100\n1\n1000\n0\n0\n45100\n0";
    ScratchDirectory directory;
    directory.write("Kestrune.sav", old_save);
    const std::filesystem::path screens = directory.path() / ".screens";
    ASSERT_EQ(mkfifo(screens.c_str(), 0600), 0);
    PipedGame game(directory, R"(trap '' PIPE; exec "$KESTRUNE" >.screens)");

    const int reader = open(screens.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string first_screen;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (first_screen.find("Your choice: ") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::array<char, 4096> block{};
        const ssize_t got = read(reader, block.data(), block.size());
        if (got > 0) {
            first_screen.append(block.data(), static_cast<std::size_t>(got));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    close(reader);
    ASSERT_NE(first_screen.find(title), std::string::npos) << first_screen;

    game.type("2 1 6 7\n");  // buy a weapon, look at the stats, save
    const TimedRun run = game.finish(limit);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Kestrune: the output failed (Broken pipe); the game was not saved.\n");
    EXPECT_EQ(directory.read("Kestrune.sav"), old_save);
}

}  // namespace
}  // namespace kestrune::testing
