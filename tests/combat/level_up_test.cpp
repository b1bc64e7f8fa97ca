// SPDX-License-Identifier: MIT
// Levels from experience: thresholds, gains, spells and the final level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "combat/level_up.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

using LevelUpTest = GameTest;

const std::string gains = "Attack increased by 2\nDefense increased by 2\nMp increased by 1\nHp increased by 10\n\n";
const std::string level_gained = "\fCongratulations! You gained a level!\n" + gains;
// The final level adds its own line between the greeting and the gains.
const std::string final_level_gained =
    "\fCongratulations! You gained a level!\nYou have achieved the highest possible level!\n" + gains;

// A fresh GameState starts at level 1 with threshold 100, so 99 experience is one short.
TEST_F(LevelUpTest, BelowTheThresholdNothingHappens) {
    game.experience = 99;
    check_level_up();
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.next_level_experience, 100);
}

// Reaching exactly 100 is enough; hp is refilled to the new max of 30 rather than raised by 10
// from 3, and the threshold becomes 100 * 15 / 10 + 100 = 250.
TEST_F(LevelUpTest, TheFirstLevelRaisesEveryStatAndTeachesFireball) {
    game.experience = 100;
    game.mp = 0;
    game.hp = 3;
    game.karma = 95;
    check_level_up();
    EXPECT_EQ(printed(), level_gained + "You learned fireball!\n\n");
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(game.attack, 4);
    EXPECT_EQ(game.defense, 4);
    EXPECT_EQ(game.mp, 1);
    EXPECT_EQ(game.max_mp, 1);
    EXPECT_EQ(game.hp, 30);
    EXPECT_EQ(game.max_hp, 30);
    EXPECT_EQ(game.karma, 105);  // not capped here
    EXPECT_EQ(game.next_level_experience, 250);
    EXPECT_EQ(game.spells_known, 1);
}

// With experience for many levels, each call grants one and sets the next threshold.
TEST_F(LevelUpTest, EachCallGrantsOneLevelAndTheThresholdGrowsByHalfPlus100) {
    // Each entry follows the previous one by times 15, integer division by 10, plus 100: 475 * 15
    // / 10 + 100 = 812, then 812 * 15 / 10 + 100 = 1318.
    const std::int32_t thresholds[] = {250, 475, 812, 1318, 2077, 3215, 4922, 7483, 11324, 17086};
    game.experience = 100000;
    std::int32_t level = 1;
    for (const std::int32_t threshold : thresholds) {
        check_level_up();
        ++level;
        const std::string text = take_printed();
        EXPECT_EQ(game.level, level);
        EXPECT_EQ(game.next_level_experience, threshold) << "leaving level " << level;
        EXPECT_EQ(text.rfind(level_gained, 0), 0u) << "level " << level;
        // One screen clear per call shows a single level was granted even though 100000 experience
        // is past every threshold.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1) << "level " << level << ": one level per call";
    }
}

// The threshold is multiplied by 15 before the division by 10, in 32 bits that wrap: a threshold
// that only an edited save holds shows it, where times 3 halved would not wrap.
TEST_F(LevelUpTest, TheNextThresholdIsTimesFifteenWrappedThenTenthed) {
    struct Case {
        std::int32_t threshold;
        std::int32_t next;
    };
    // The division truncates toward zero, so -1,294,967,296 / 10 is -129,496,729 and adding 100
    // gives -129,496,629; the other rows are likewise the wrapped product over 10, plus 100.
    const Case cases[] = {
        {200'000'000, -129'496'629},   // 3,000,000,000 wraps to -1,294,967,296
        {143'165'576, 214'748'464},    // 2,147,483,640 stays just inside
        {1'000'000'000, 211'509'911},  // 15,000,000,000 wraps to 2,115,098,112
    };
    for (const Case& c : cases) {
        game = GameState{};
        game.next_level_experience = c.threshold;
        // INT32_MAX experience meets any of these thresholds, so the call always computes the next
        // one.
        game.experience = INT32_MAX;
        check_level_up();
        EXPECT_EQ(game.next_level_experience, c.next) << "from " << c.threshold;
        take_printed();
    }
}

// Spells are taught in menu order, as many as the new level allows.
TEST_F(LevelUpTest, ALevelTeachesEverySpellTheNewLevelAllows) {
    // The new level sets how many spells are known: level 2 allows one, 4 two, 6 three and 8 four,
    // while 10 adds none; every missing earlier spell is taught in the same call.
    const struct {
        std::int32_t level;
        std::int32_t spells_known;
        std::string learned;
        std::int32_t spells_after;
    } cases[] = {
        {2, 1, "", 1},  // level 3 teaches nothing
        {3, 0, "You learned fireball!\n\nYou learned cure!\n\n", 2},
        {3, 1, "You learned cure!\n\n", 2},
        {5, 2, "You learned weakness!\n\n", 3},
        {7, 3, "You learned Lightning bolt!\n\n", 4},
        {7, 0, "You learned fireball!\n\nYou learned cure!\n\nYou learned weakness!\n\nYou learned Lightning bolt!\n\n",
         4},
        {9, 4, "", 4},
    };
    for (const auto& c : cases) {
        game = GameState{};
        take_printed();
        game.level = c.level;
        game.spells_known = c.spells_known;
        // Experience equal to the default threshold of 100 triggers one level, and the next
        // threshold then lies above it.
        game.experience = game.next_level_experience;
        check_level_up();
        EXPECT_EQ(printed(), level_gained + c.learned) << "level " << c.level << ", " << c.spells_known << " spells";
        EXPECT_EQ(game.spells_known, c.spells_after) << "level " << c.level << ", " << c.spells_known << " spells";
    }
}

// 442808 * 15 / 10 + 100 = 664312, which this experience already meets, so the same call goes on
// to 21 and prints both blocks; attack 2 + 2 + 2 = 6 and max hp 20 + 10 + 10 = 40 show two sets of
// gains.
TEST_F(LevelUpTest, From19OneCallReachesTheFinalLevelOnASecondScreen) {
    game.level = 19;
    game.next_level_experience = 442808;
    game.experience = 664312;
    game.spells_known = 4;
    check_level_up();
    EXPECT_EQ(printed(), level_gained + final_level_gained);
    EXPECT_EQ(game.level, 21);
    EXPECT_EQ(game.next_level_experience, 0);
    EXPECT_EQ(game.attack, 6);
    EXPECT_EQ(game.max_hp, 40);
    EXPECT_EQ(game.karma, 20);
}

// One experience short of 664312, the call stops at level 20 and leaves that value as the
// threshold.
TEST_F(LevelUpTest, Level19OneShortOfTheNextThresholdStopsAt20) {
    game.level = 19;
    game.next_level_experience = 442808;
    game.experience = 664311;
    game.spells_known = 4;
    check_level_up();
    EXPECT_EQ(printed(), level_gained);
    EXPECT_EQ(game.level, 20);
    EXPECT_EQ(game.next_level_experience, 664312);
}

// A character already at 20 (after an earlier fight) reaches the final level by itself.
TEST_F(LevelUpTest, Level20ReachingItsThresholdGainsOnlyTheFinalLevel) {
    // Attack 4 and max hp 30 below show a single set of gains.
    game.level = 20;
    game.next_level_experience = 664312;
    game.experience = 664312;
    game.spells_known = 4;
    check_level_up();
    EXPECT_EQ(printed(), final_level_gained);
    EXPECT_EQ(game.level, 21);
    EXPECT_EQ(game.next_level_experience, 0);
    EXPECT_EQ(game.attack, 4);
    EXPECT_EQ(game.max_hp, 30);
}

// A threshold of 0 at level 21 would be met by any experience, yet no level is gained or printed.
TEST_F(LevelUpTest, NothingHappensAtTheFinalLevel) {
    game.level = 21;
    game.next_level_experience = 0;
    game.experience = 2000000;
    check_level_up();
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(game.level, 21);
}

}  // namespace
}  // namespace kestrune::testing
