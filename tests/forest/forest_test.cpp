// SPDX-License-Identifier: MIT
// The forest turn: karma cap and level-up first, then the menu, the event chance and the fights.
#include "forest/forest.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/game_test.hpp"
#include "support/screens.hpp"

namespace kestrune::testing {
namespace {

const std::string arrival = "\fYou decide to go into the forest to look for some action.\n";
const std::string forest_menu =
    "You stand in the middle of a green forest. Sunlight falls through the\n"
    "leaves onto the plants all around you, and here and there you see animals\n"
    "moving between the trees.\n"
    "1. Look for something to kill\n"
    "2. Go to the healer's hut to regain some hp.\n"
    "3. Go back to the village.\n"
    "Your choice: ";
const std::string departure = "\fYou decide you want to go back to the village.\n\n";
const std::string old_man_lesson = "little better with magic.\n";

class ForestTest : public GameTest {
protected:
    // The search's event roll, then the old man's event, which draws nothing more.
    void script_event(std::int32_t event_roll) { script_random({r_for_roll(event_roll, 1000), r_for_roll(3, 7)}); }

    // The search's event roll, a monster with every stat draw 0 and the first picture, and the
    // monster's one blow in a fight that the elven cape ends by flight at once.
    void script_fight(std::int32_t event_roll) {
        game.has_elven_cape = 1;
        script_random({r_for_roll(event_roll, 1000)});
        for (int draw = 0; draw < 177; ++draw) script_random({0});
        script_random({r_for_roll(1, 100), 0, 0});
    }
};

TEST_F(ForestTest, LeavesOnChoiceThreeAndRefusesEveryOtherNumber) {
    // An unreadable answer keeps the last choice, here -1.
    type("0 4 -1 x\n3");
    enter_forest();
    std::string expected = arrival;
    for (int refusal = 0; refusal < 4; ++refusal) expected += new_stats + forest_menu + "\fNot a valid choice.\n\n";
    EXPECT_EQ(printed(), expected + new_stats + forest_menu + departure);
    EXPECT_EQ(game.scene_flag, 0);
}

TEST_F(ForestTest, ALevelEarnedEarlierIsAppliedBeforeTheStatusBlock) {
    game.experience = 100;
    type("3");
    enter_forest();
    EXPECT_EQ(printed(), arrival +
                             "\fCongratulations! You gained a level!\nAttack increased by 2\nDefense increased by 2\n"
                             "Mp increased by 1\nHp increased by 10\n\nYou learned fireball!\n\n" +
                             (stats_block({.level = 2,
                                           .attack = 4,
                                           .defense = 4,
                                           .mp = 1,
                                           .max_mp = 1,
                                           .hp = 30,
                                           .max_hp = 30,
                                           .experience = 100,
                                           .next_level = 250})) +
                             forest_menu + departure);
}

TEST_F(ForestTest, KarmaAboveOneHundredIsCappedAtTheTopOfTheTurn) {
    game.karma = 5000;
    type("3");
    enter_forest();
    EXPECT_EQ(game.karma, 100);
}

TEST_F(ForestTest, TheSearchGivesAnEventBelowKarmaPlusFiftyAndAFightFromThere) {
    struct Case {
        const char* name;
        std::int32_t karma, experience, level;
        std::int32_t event_roll;
        bool event;
    };
    const Case cases[] = {
        {"karma 0, roll 49", 0, 0, 1, 49, true},
        {"karma 0, roll 50", 0, 0, 1, 50, false},
        {"karma 100, roll 149", 100, 0, 1, 149, true},
        {"karma 100, roll 150", 100, 0, 1, 150, false},
        {"karma 300 counts as 100", 300, 0, 1, 150, false},
        {"karma -49 never gives an event", -49, 0, 1, 1, false},
        // The level-up at the top of the turn lifts karma from 95 to 105; the search caps it again.
        {"karma raised by a level-up, roll 149", 95, 100, 1, 149, true},
        {"karma raised by a level-up, roll 150", 95, 100, 1, 150, false},
        // Only an edited save holds a level below 1; the monster is made at level 1.
        {"level 0 fights at level 1", 0, 0, 0, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game = GameState{};
        game.karma = c.karma;
        game.experience = c.experience;
        game.level = c.level;
        if (c.event) {
            script_event(c.event_roll);
            type("1 3");
        } else {
            script_fight(c.event_roll);
            type("1 3 3");
        }
        enter_forest();
        const std::string text = take_printed();
        EXPECT_EQ(text.find("Something special!") != std::string::npos, c.event);
        EXPECT_EQ(text.find("< - Battle! - >") != std::string::npos, !c.event);
        if (!c.event) {
            // Picture, pause, then the fight, which the cape ends at once.
            EXPECT_NE(text.find("like a chicken.\n\nPress any key to continue . . . \nStart of turn.\n"),
                      std::string::npos);
            EXPECT_NE(text.find("You ran away!\n"), std::string::npos);
            EXPECT_GE(game.level, 1);
            EXPECT_EQ(game.enemy_level, game.level);
        }
        EXPECT_EQ(game.scene_flag, 0);
    }
}

TEST_F(ForestTest, TheNextTurnFollowsAnEventWithoutClearing) {
    script_event(1);
    type("1 3");
    enter_forest();
    EXPECT_EQ(printed().substr(0, arrival.size() + new_stats.size() + forest_menu.size() + 21),
              arrival + new_stats + forest_menu + "\f\fSomething special!\n");
    EXPECT_NE(printed().find(old_man_lesson + (stats_block({.mp = 1, .max_mp = 1}))), std::string::npos);
}

TEST_F(ForestTest, HiddenChoiceRunsAnEventWhateverTheKarma) {
    for (const char* typed : {"0790", "790"}) {
        SCOPED_TRACE(typed);
        game = GameState{};
        game.karma = -1000000;
        script_random({r_for_roll(3, 7)});
        type(std::string(typed) + " 3");
        enter_forest();
        EXPECT_NE(take_printed().find(forest_menu + "\f\fSomething special!\n"), std::string::npos);
        EXPECT_EQ(game.max_mp, 1);
    }
}

TEST_F(ForestTest, TheHealersHutOpensFromChoiceTwoAndReturnsToTheForest) {
    game.hp = 15;
    type("2 1 3");
    enter_forest();
    EXPECT_NE(printed().find("\"I take 1 gold piece for each level"), std::string::npos);
    EXPECT_NE(printed().find("forest.\n" + stats_block({.gold = 95})), std::string::npos);
    EXPECT_EQ(game.gold, 95);
    EXPECT_EQ(game.scene_flag, 0);
}

}  // namespace
}  // namespace kestrune::testing
