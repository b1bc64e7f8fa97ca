// SPDX-License-Identifier: MIT
// Every line the built game prints, on standard output and standard error, fits an 80-column
// console: random games from random saves, and one game in a terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/save_file.hpp"
#include "random_sessions.hpp"
#include "support/console_width.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/run_binary.hpp"
#include "timed_run.hpp"

namespace kestrune::testing {
namespace {

constexpr int session_count = 300;
constexpr std::chrono::seconds session_limit{60};

// Names the first few wide lines with their stream and width; a screen seen again repeats them.
std::string describe(const char* stream, const std::vector<WideLine>& wide) {
    constexpr std::size_t shown = 5;
    std::string text;
    for (std::size_t i = 0; i < wide.size() && i < shown; ++i) {
        text += std::string(stream) + " line " + std::to_string(wide[i].number) + " takes " +
                std::to_string(wide[i].columns) + " columns:\n  \"" + wide[i].text + "\"\n";
    }
    if (wide.size() > shown) text += "and " + std::to_string(wide.size() - shown) + " more on " + stream + "\n";
    return text;
}

// Keeps the save file and the answers of a session beside each other, with the command that
// plays them again.
std::string keep_for_replay(const std::optional<std::string>& save, const std::string& answers, std::uint32_t seed,
                            int session) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() /
        ("kestrune-wide-line-" + std::to_string(seed) + "-" + std::to_string(session));
    std::filesystem::create_directories(directory);
    std::filesystem::remove(directory / save_file_name);
    if (save) std::ofstream(directory / save_file_name, std::ios::binary) << *save;
    std::ofstream(directory / "answers.txt", std::ios::binary) << answers;
    return "replay: cd '" + directory.string() + "' && '" + game_binary() +
           "' < answers.txt\n(the game's own dice follow the clock, so a replay may take another turn; "
           "KESTRUNE_SOAK_SEED=" +
           std::to_string(seed) + " repeats the saves and the answers of this run)\n";
}

TEST(ConsoleWidth, TabsReachTheNextEighthColumnAndAClearedScreenStartsAfresh) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::size_t> wide_lines;  // the numbers of the lines wider than 80
    };
    const std::string eighty(80, 'x');
    const Case cases[] = {
        {"80 columns fit", eighty + "\n" + eighty, {}},
        {"81 do not, the last line without an end too", eighty + "x\n" + eighty + "\n" + eighty + "x", {1, 3}},
        {"a tab reaches column 8", "\t" + std::string(72, 'x') + "\n1\t" + std::string(73, 'x'), {2}},
        {"a tab past column 72 reaches 80", std::string(73, 'x') + "\t\n" + std::string(73, 'x') + "\tx", {2}},
        {"a form feed takes no column", "\f" + eighty + "\n" + eighty + "\f", {}},
        {"a form feed starts a new screen", "Your choice: \f" + eighty + "\nx\f" + eighty + "x", {2}},
        {"the clearing sequence starts a new screen",
         std::string(40, 'x') + "\x1b[H\x1b[2J\x1b[3J" + eighty + "\r\n" + eighty + "x\r\n",
         {2}},
        {"a carriage return goes back to the left edge", eighty + "\r" + eighty + "\n", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> found;
        for (const WideLine& line : lines_wider_than(c.text)) found.push_back(line.number);
        EXPECT_EQ(found, c.wide_lines) << c.name;
    }
    const std::vector<WideLine> wide =
        lines_wider_than("ok\n\fYour choice: \f\tToo wide" + std::string(80, '.') + "\r\n");
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].columns, 96u);
    EXPECT_EQ(wide[0].text, "\tToo wide" + std::string(80, '.')) << "the line from its screen's start, without its end";
}

// Random saves reach the whole range of 32 bits, so every number a line can hold is tried as well
// as the prices that play gives; each session's save and answers are kept where a line is too wide.
TEST(ConsoleWidth, RandomGamesFromRandomSavesPrintNoLineWiderThanTheConsole) {
    const std::uint32_t seed = random_sessions_seed();
    SCOPED_TRACE("rerun with KESTRUNE_SOAK_SEED=" + std::to_string(seed));
    RandomSessions sessions(seed);
    ScratchDirectory directory;
    // The screens whose lines were once too wide must come up, or they were not checked.
    struct Screen {
        const char* mark;
        int seen = 0;
    };
    Screen screens[] = {{"T. Ambry's weapons"}, {"R. Dunmore's armors"}, {"little straw hut"}};

    for (int session = 0; session < session_count; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        const std::optional<std::string> save = sessions.chance(70) ? sessions.valid_save() : sessions.broken_save();
        std::filesystem::remove(directory.path() / save_file_name);
        if (save) directory.write(save_file_name, *save);
        const std::string answers = sessions.answers();
        const TimedRun run = run_game_binary_within(directory, answers, session_limit);
        ASSERT_TRUE(run.ended) << "the game did not end within " << session_limit.count() << " s";

        const std::string wide =
            describe("stdout", lines_wider_than(run.out)) + describe("stderr", lines_wider_than(run.err));
        ASSERT_TRUE(wide.empty()) << wide << keep_for_replay(save, answers, seed, session);
        for (Screen& screen : screens) screen.seen += run.out.find(screen.mark) != std::string::npos ? 1 : 0;
    }
    for (const Screen& screen : screens) EXPECT_GT(screen.seen, 0) << "no session showed " << screen.mark;
}

// In a terminal the screens are cleared with an escape sequence and every answer is echoed.
TEST(ConsoleWidth, ANewCharactersGameInATerminalFitsItsWindow) {
    ScratchDirectory directory;
    PseudoTerminalGame game(directory.path().string());
    ASSERT_TRUE(game.read_until("Press any key to continue . . . "));
    game.type("x");
    ASSERT_TRUE(game.read_until("Your choice: "));
    // Both stores, declined; the forest, the healer's hut and back; save and quit, and the key
    // for the last pause. A terminal hands the game one typed line per read.
    game.type("2\n2\n3\n2\n1\n2\n3\n3\n7\n ");
    EXPECT_EQ(game.wait_for_exit(), 0);
    ASSERT_NE(game.output().find("little straw hut"), std::string::npos) << game.output();
    const std::vector<WideLine> wide = lines_wider_than(game.output());
    EXPECT_TRUE(wide.empty()) << describe("terminal", wide);
}

}  // namespace
}  // namespace kestrune::testing
