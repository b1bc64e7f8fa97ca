// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/game.hpp"
#include "core/save_file.hpp"
#include "core/village.hpp"
#include "support/game_test.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

// Printed before each read of a choice.
const std::string menu =
    "You are standing in a small village with some stores, a bank and an inn.\n"
    "In the middle of the town square there is a big fountain, and all around\n"
    "you people are busy with their chores.\n"
    "What do you want to do?\n"
    "1. Go to the forest and fight\n"
    "2. Go to the weapons store\n"
    "3. Go to the armor store\n"
    "4. Go to the pub.\n"
    "5. Go to the arena.\n"
    "6. Check your stats.\n"
    "7. Save and quit.\n"
    "0. Credits and info.\n"
    "Your choice: ";

const std::string credits =
    "Welcome to Kestrune.\n"
    "I wrote this game as a project to learn programming, so it is rough in places.\n"
    "The point of the game is to gain levels, get better weapons and armor, and\n"
    "then beat all the champions of the arena. Some of them give special rewards\n"
    "when they are defeated.\n"
    "\n"
    "Everything in the game is controlled by inputing a number, then hitting\n"
    "enter. Don't try letters.\n"
    "\n"
    "A sequel is on its way. It will have a story, and gameplay with many\n"
    "tactical decisions. You will choose between several kinds of character,\n"
    "and there will be an inventory and magical items. But most of all, it\n"
    "will be a lot of fun.\n"
    "\n"
    "If you enjoyed Kestrune, please vote for it in the competition! -- Tamsin\n"
    "\n";

// Under these tests a pause ends with a newline and takes no input.
const std::string pause_prompt = "Press any key to continue . . . \n";
// The stats of a character that has just been reset.
const std::string new_stats =
    "Current level: 1\nAttack: 2\nDefense: 2\nMp: 0/0\nHp: 20/20\nExperience: 0/100\nGold: 100\n\n";

using VillageTest = GameTest;

// Each refused number prints the menu, two form feeds and the message. The 7 then shows the
// credits and a pause, and leaves scene_flag at 2.
TEST_F(VillageTest, RefusesEveryNumberOutsideTheMenuOnAClearedScreen) {
    type("8 -1 2147483647 -2147483648 7");
    village_loop();
    const std::string refusal = menu + "\f\fNot a valid choice.\n\n";
    EXPECT_EQ(printed(), refusal + refusal + refusal + refusal + menu + "\f" + credits + pause_prompt);
    EXPECT_EQ(game.scene_flag, 2);
}

TEST_F(VillageTest, StatsAppearWithTheMenuRightUnderThem) {
    type("6 7");
    village_loop();
    EXPECT_EQ(printed(), menu + "\f\f" + new_stats + menu + "\f" + credits + pause_prompt);
}

// Values print as they are, including a negative defense and zero hp, after a single form feed.
TEST_F(VillageTest, StatsShowTheCurrentCharacter) {
    game.level = 4;
    game.attack = 9;
    game.defense = -1;
    game.mp = 3;
    game.max_mp = 4;
    game.hp = 0;
    game.max_hp = 50;
    game.experience = 812;
    game.next_level_experience = 1318;
    game.gold = 12345;
    show_stats();
    EXPECT_EQ(printed(),
              "\fCurrent level: 4\nAttack: 9\nDefense: -1\nMp: 3/4\nHp: 0/50\nExperience: 812/1318\nGold: 12345\n\n");
}

TEST_F(VillageTest, CreditsPauseAndTheMenuFollowsUnderThem) {
    type("0 7");
    village_loop();
    EXPECT_EQ(printed(), menu + "\f" + credits + pause_prompt + menu + "\f" + credits + pause_prompt);
}

// "x" cannot be read, so choice stays 6 and the stats are shown. The rest of that line, the 8
// included, is dropped, so no refusal appears.
TEST_F(VillageTest, AnUnreadableAnswerKeepsTheLastChoice) {
    type("x 8\n7");
    game.choice = 6;
    village_loop();
    EXPECT_EQ(printed(), menu + "\f\f" + new_stats + menu + "\f" + credits + pause_prompt);
}

// Whole games through run_game, in a scratch directory that holds the save file.
class StartUpTest : public GameInScratchDirectoryTest {
protected:
    // Output and errors are emptied so that each run is checked alone. Returns run_game's exit
    // code.
    int play(const std::string& answers) {
        std::istringstream in(answers);
        output_.str("");
        errors_.str("");
        return run_game(in, output_, errors_);
    }

    std::ostringstream errors_;
};

// With no save file the character is reset, and the credits and a pause come before the title.
TEST_F(StartUpTest, FirstStartResetsThenSaveAndQuitWritesTheCharacter) {
    EXPECT_EQ(play("7"), 0);
    EXPECT_EQ(printed(), "Save file checksum incorrect, or no save file found. Character reset.\n\n" + credits +
                             pause_prompt + title + menu + "\f" + credits + pause_prompt);
    EXPECT_EQ(errors_.str(), "");
    ASSERT_TRUE(directory_.read(save_file_name).has_value());

    // The next start loads it without a reset.
    EXPECT_EQ(play("7"), 0);
    EXPECT_EQ(printed(), title + menu + "\f" + credits + pause_prompt);
}

TEST_F(StartUpTest, AValidSaveIsLoadedAndKeptAcrossRuns) {
    // The stats below show that the loaded values were used. The file is then written again with
    // the same leading lines.
    directory_.write(save_file_name, "5\n4\n0\n0\n20\n30\n0\n100\n1\n100\n0\n0\n6100\n0");
    EXPECT_EQ(play("6 7"), 0);
    EXPECT_EQ(printed(), title + menu + "\f\f" +
                             "Current level: 1\nAttack: 5\nDefense: 4\nMp: 0/0\nHp: 20/30\nExperience: 0/100\n"
                             "Gold: 100\n\n" +
                             menu + "\f" + credits + pause_prompt);
    EXPECT_EQ(directory_.read(save_file_name)->rfind("5\n4\n0\n0\n20\n30\n0\n100\n1\n100\n0\n0\n6100\n", 0), 0u);
}

// A checksum that does not match resets every field, including the ones the stats screen does not
// show.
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
    EXPECT_EQ(directory_.read(save_file_name),
              "2\n2\n0\n0\n20\n20\n0\n100\n1\n100\n0\n0\n4600\n0\n"
              "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0");
}

// The input ends at the next menu read. The game returns 1 and leaves the file, even an unreadable
// one, as it was.
TEST_F(StartUpTest, EndOfInputStopsWithoutSaving) {
    directory_.write(save_file_name, "old");
    EXPECT_EQ(play("6\n"), 1);
    EXPECT_EQ(errors_.str(), "Kestrune: the input ended, so the game stopped without saving.\n");
    EXPECT_EQ(directory_.read(save_file_name), "old");
}

// Piped input means the first pause reads nothing, so the empty input ends at the menu and no save
// file is created.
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
    EXPECT_NE(errors_.str().find("could not save Kestrune.sav"), std::string::npos) << errors_.str();
    EXPECT_TRUE(std::filesystem::is_directory(save_file_name));
    EXPECT_FALSE(std::filesystem::exists(std::string(save_file_name) + ".tmp"));
}

}  // namespace
}  // namespace kestrune::testing
