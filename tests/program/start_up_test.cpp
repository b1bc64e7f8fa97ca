// SPDX-License-Identifier: MIT
// The start-up order and the final save, through whole games in one process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/save_file.hpp"
#include "program/game.hpp"
#include "support/game_test.hpp"
#include "support/run_binary.hpp"
#include "support/save_facts.hpp"
#include "support/screens.hpp"

namespace kestrune::testing {
namespace {

// Whole games through run_game, in a scratch directory that holds the save file.
using StartUpTest = GameInScratchDirectoryTest;

TEST_F(StartUpTest, FirstStartResetsThenSaveAndQuitWritesTheCharacter) {
    EXPECT_EQ(play("7"), 0);
    EXPECT_EQ(printed(), "Save file checksum incorrect, or no save file found. Character reset.\n\n" + credits +
                             pause_prompt + title + menu + "\f" + credits + pause_prompt);
    EXPECT_EQ(errors(), "");
    ASSERT_TRUE(directory_.read(save_file_name).has_value());

    // The next start loads it without a reset.
    EXPECT_EQ(play("7"), 0);
    EXPECT_EQ(printed(), title + menu + "\f" + credits + pause_prompt);
}

TEST_F(StartUpTest, AValidSaveIsLoadedAndKeptAcrossRuns) {
    directory_.write(save_file_name, "5\n4\n0\n0\n20\n30\n0\n100\n1\n100\n0\n0\n6100\n0");
    EXPECT_EQ(play("6 7"), 0);
    EXPECT_EQ(printed(), title + menu + "\f\f" + (stats_block({.attack = 5, .defense = 4, .max_hp = 30})) + menu +
                             "\f" + credits + pause_prompt);
    EXPECT_EQ(directory_.read(save_file_name)->rfind("5\n4\n0\n0\n20\n30\n0\n100\n1\n100\n0\n0\n6100\n", 0), 0u);
}

TEST_F(StartUpTest, AlteredSaveResetsEveryCharacterField) {
    // Every saved field away from its start value, and a checksum that does not match.
    directory_.write(save_file_name,
                     "50\n4\n3\n5\n17\n30\n700\n812\n4\n900\n-40\n2\n5900\n1\n"
                     "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1");
    EXPECT_EQ(play("6 7"), 0);
    EXPECT_EQ(printed().rfind("Save file checksum incorrect", 0), 0u);
    EXPECT_NE(printed().find(new_stats), std::string::npos);
    const GameState fresh;
    EXPECT_EQ(game.karma, fresh.karma);
    EXPECT_EQ(game.spells_known, fresh.spells_known);
    EXPECT_EQ(game.beggar_helped, fresh.beggar_helped);
    EXPECT_EQ(game.champions_beaten, fresh.champions_beaten);
    EXPECT_EQ(game.has_elven_cape, fresh.has_elven_cape);
    EXPECT_EQ(game.has_troll_amulet, fresh.has_troll_amulet);
    EXPECT_EQ(game.has_vampire_blade, fresh.has_vampire_blade);
    // What was saved again is the new character, not what the rejected file held.
    EXPECT_EQ(directory_.read(save_file_name), new_character_save);
}

TEST_F(StartUpTest, EndOfInputStopsWithoutSaving) {
    directory_.write(save_file_name, "old");
    EXPECT_EQ(play("6\n"), 1);
    EXPECT_EQ(errors(), "Kestrune: the input ended, so the game stopped without saving.\n");
    EXPECT_EQ(directory_.read(save_file_name), "old");
}

TEST_F(StartUpTest, EndOfInputAtTheFirstPauseIsNoProblemWhenPiped) {
    // A pause without a keyboard takes no input, so only the menu's read meets the end.
    EXPECT_EQ(play(""), 1);
    EXPECT_NE(printed().find(title + menu), std::string::npos);
    EXPECT_FALSE(directory_.read(save_file_name).has_value());
}

TEST_F(StartUpTest, AFailedSaveIsReportedAndTheOldSaveSurvives) {
    // A directory where the save file should be: nothing can replace it.
    std::filesystem::create_directory(save_file_name);
    EXPECT_EQ(play("7"), 1);
    EXPECT_NE(errors().find("could not save Kestrune.sav"), std::string::npos) << errors();
    EXPECT_TRUE(std::filesystem::is_directory(save_file_name));
    EXPECT_FALSE(std::filesystem::exists(std::string(save_file_name) + ".tmp"));
}

}  // namespace
}  // namespace kestrune::testing
