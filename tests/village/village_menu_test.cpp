// SPDX-License-Identifier: MIT
// The village menu: refusals, the stats screen and the credits.
#include <gtest/gtest.h>

#include <string>

#include "support/game_test.hpp"
#include "support/screens.hpp"
#include "village/village_menu.hpp"

namespace kestrune::testing {
namespace {

using VillageTest = GameTest;

// Both 32-bit extremes are refused like any other number outside the menu; each refusal reprints
// the menu, and 7 ends the loop with scene_flag set to 2.
TEST_F(VillageTest, RefusesEveryNumberOutsideTheMenuOnAClearedScreen) {
    type("8 -1 2147483647 -2147483648 7");
    village_loop();
    const std::string refusal = menu + "\f\fNot a valid choice.\n\n";
    EXPECT_EQ(printed(), refusal + refusal + refusal + refusal + menu + "\f");
    EXPECT_EQ(game.scene_flag, 2);
}

TEST_F(VillageTest, StatsAppearWithTheMenuRightUnderThem) {
    type("6 7");
    village_loop();
    EXPECT_EQ(printed(), menu + "\f\f" + new_stats + menu + "\f");
}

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
    // Values are printed as stored, including a negative defense and an hp of 0.
    EXPECT_EQ(printed(), "\f" + (stats_block({.level = 4,
                                              .attack = 9,
                                              .defense = -1,
                                              .mp = 3,
                                              .max_mp = 4,
                                              .hp = 0,
                                              .max_hp = 50,
                                              .experience = 812,
                                              .next_level = 1318,
                                              .gold = 12345})));
}

TEST_F(VillageTest, CreditsPauseAndTheMenuFollowsUnderThem) {
    type("0 7");
    village_loop();
    EXPECT_EQ(printed(), menu + "\f" + credits + pause_prompt + menu + "\f");
}

// The output has no refusal, so the 8 after the unreadable x on the same line is never taken as an
// answer; the kept choice 6 shows the stats, and 7 then leaves.
TEST_F(VillageTest, AnUnreadableAnswerKeepsTheLastChoice) {
    type("x 8\n7");
    game.choice = 6;
    village_loop();
    EXPECT_EQ(printed(), menu + "\f\f" + new_stats + menu + "\f");
}

}  // namespace
}  // namespace kestrune::testing
