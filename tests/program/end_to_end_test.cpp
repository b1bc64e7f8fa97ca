// SPDX-License-Identifier: MIT
// The built executable, run as a player would run it with answers piped in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.hpp"
#include "support/save_facts.hpp"
#include "support/screens.hpp"

namespace kestrune::testing {
namespace {

const std::string reset_message = "Save file checksum incorrect, or no save file found. Character reset.\n\n";

TEST(EndToEnd, FirstStartThenSaveAndQuitThenLoad) {
    ScratchDirectory directory;
    BinaryRun first = run_game_binary(directory, "6\n7\n");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out.rfind(reset_message + "Welcome to Kestrune.\n", 0), 0u);
    EXPECT_NE(first.out.find("Press any key to continue . . . \n" + title), std::string::npos);
    EXPECT_NE(first.out.find("\fCurrent level: 1\n"), std::string::npos);
    EXPECT_EQ(first.save, new_character_save);

    BinaryRun second = run_game_binary(directory, "7\n");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out.rfind(title, 0), 0u);
    EXPECT_EQ(second.save, new_character_save);
}

TEST(EndToEnd, AValidSaveLoadsWithoutReset) {
    ScratchDirectory directory;
    // Level 3, 475 experience needed, 1234 gold, karma -5, champion 2 beaten and the cape.
    directory.write("Kestrune.sav",
                    "6\n6\n2\n2\n40\n40\n300\n475\n3\n1234\n-5\n1\n" +
                        std::to_string((6 + 6 + 2 + 2 + 40 + 40 + 3 - 5 + 1) * 1234 + 300 + 475 + 2 * 1337) +
                        "\n0\n0\n0\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n0\n0");
    BinaryRun run = run_game_binary(directory, "6\n7\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind(title, 0), 0u);
    EXPECT_NE(run.out.find(stats_block({.level = 3,
                                        .attack = 6,
                                        .defense = 6,
                                        .mp = 2,
                                        .max_mp = 2,
                                        .hp = 40,
                                        .max_hp = 40,
                                        .experience = 300,
                                        .next_level = 475,
                                        .gold = 1234})),
              std::string::npos);
    EXPECT_EQ(run.save, directory.read("Kestrune.sav"));
}

TEST(EndToEnd, EndOfInputStopsWithStatusOneAndKeepsTheOldSave) {
    ScratchDirectory directory;
    directory.write("Kestrune.sav", "not a save");
    BinaryRun run = run_game_binary(directory, "6\n0\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Kestrune: the input ended, so the game stopped without saving.\n");
    EXPECT_EQ(run.save, "not a save");
}

TEST(EndToEnd, PipedOutputMarksEachClearWithAFormFeed) {
    ScratchDirectory directory;
    BinaryRun run = run_game_binary(directory, "9\n7\n");
    EXPECT_NE(run.out.find("Your choice: \f\fNot a valid choice.\n\n"), std::string::npos);
    EXPECT_EQ(run.out.find("\x1b["), std::string::npos);
}

TEST(EndToEnd, OutputMuchLongerThanItsBufferArrivesWholeAndInOrder) {
    // One stats screen, then the same screen 2,000 times over (about a megabyte of output):
    // the long run must be the short one with its stats screen repeated, byte for byte.
    ScratchDirectory short_directory;
    ScratchDirectory long_directory;
    const std::string once = run_game_binary(short_directory, "6\n7\n").out;
    std::string answers;
    for (int n = 0; n < 2000; ++n) answers += "6\n";
    const std::string many = run_game_binary(long_directory, answers + "7\n").out;

    const std::string menu_start = "You are standing";
    const std::size_t first_menu = once.find(menu_start);
    const std::size_t second_menu = once.find(menu_start, first_menu + 1);
    ASSERT_NE(second_menu, std::string::npos);
    const std::string stats_screen = once.substr(first_menu, second_menu - first_menu);
    std::string expected = once.substr(0, second_menu);
    for (int n = 1; n < 2000; ++n) expected += stats_screen;
    expected += once.substr(second_menu);
    EXPECT_EQ(many.size(), expected.size());
    EXPECT_TRUE(many == expected) << "the long output differs from the short one repeated";
}

// A file that does not load resets the character, and the save that replaces it keeps it beside.
TEST(EndToEnd, AFileThatDoesNotLoadIsKeptByTheSave) {
    ScratchDirectory directory;
    directory.write("Kestrune.sav", "\xEF\xBB\xBF" + new_character_save);
    BinaryRun run = run_game_binary(directory, "7\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind(reset_message, 0), 0u);
    EXPECT_EQ(run.save, new_character_save);
    EXPECT_EQ(directory.read("Kestrune.sav.bad"), "\xEF\xBB\xBF" + new_character_save);
}

// A folder in the way of the save: the game says so, goes back to the village, and ends with
// status 1 when the input ends there, the folder untouched.
TEST(EndToEnd, AFailedSaveIsReportedAndTheGameGoesOn) {
    ScratchDirectory directory;
    std::filesystem::create_directory(directory.path() / "Kestrune.sav");
    BinaryRun run = run_game_binary(directory, "7\n6\n");
    EXPECT_EQ(run.status, 1);
    const std::string diagnostic = "Kestrune: could not save Kestrune.sav:\ncannot replace the old file: ";
    EXPECT_EQ(run.err.rfind(diagnostic, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\nKestrune: the input ended, so the game stopped without saving.\n"), std::string::npos)
        << run.err;
    const std::size_t shown = run.out.find(diagnostic);
    ASSERT_NE(shown, std::string::npos);
    EXPECT_NE(run.out.find("then choose 7 again.\n\nYou are standing", shown), std::string::npos);
    EXPECT_NE(run.out.find("Current level: 1\n", shown), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(directory.path() / "Kestrune.sav"));
}

}  // namespace
}  // namespace kestrune::testing
