// SPDX-License-Identifier: MIT
// The spell menu, its refusals and the four spells.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "combat/spells.hpp"
#include "fight_test.hpp"

namespace kestrune::testing {
namespace {

// Casting is a fight test without the fight: cast_spell alone on typed answers.
class SpellTest : public FightTest {
protected:
    // Casts on these answers and returns what was printed after the menu's screen clear.
    std::string cast(const std::string& answers) {
        type(answers);
        cast_spell();
        const std::string text = take_printed();
        return text.substr(text.find('\f', 1) + 1);
    }
};

const std::string menu_header = "\fYou cast a spell.\nChoose a spell.\nMp: 5/9\n";

TEST_F(SpellTest, TheMenuListsOnlyTheKnownSpells) {
    const std::string lines[] = {"", "1. Fireball. 1 mp\n", "2. Cure. 2 mp\n", "3. Weakness. 3 mp\n",
                                 "4. Lightning Bolt. 4 mp\n"};
    std::string known_lines;
    for (std::int32_t known = 0; known <= 4; ++known) {
        new_case();
        known_lines += lines[known];
        game.spells_known = known;
        game.mp = 5;
        game.max_mp = 9;
        type("0");
        cast_spell();
        EXPECT_EQ(printed(), menu_header + known_lines + "Your choice: \f") << known << " spells";
    }
}

TEST_F(SpellTest, ARefusedSpellCostsOneKarmaAndNoMana) {
    const std::string refusal = "You do not have enough mp.\nYou loaf around a bit.\n";
    const struct {
        const char* name;
        std::int32_t spells_known;
        std::int32_t mp;
        const char* answer;
        std::string printed_after_clear;
        std::int32_t karma_after;
    } cases[] = {
        {"fireball without mana", 1, 0, "1", refusal, -1},
        {"cure with 1 mp", 4, 1, "2", refusal, -1},
        {"lightning bolt not learned, mana to spare", 2, 5, "4", refusal, -1},
        {"weakness not learned", 2, 5, "3", refusal, -1},
        {"a number off the menu: 0", 4, 5, "0", "", 0},
        {"a number off the menu: 7", 4, 5, "7", "", 0},
        {"a number off the menu: -1", 4, 5, "-1", "", 0},
        {"a negative spell count", -1, 5, "1",
         "\fThis is not supposed to happen. Send a detailed description of what you just\n"
         "did to the developer of Kestrune, so that it can be fixed.\n\n",
         0},
    };
    for (const auto& c : cases) {
        new_case();
        game.spells_known = c.spells_known;
        game.mp = c.mp;
        game.enemy_hp = 50;
        EXPECT_EQ(cast(c.answer), c.printed_after_clear) << c.name;
        EXPECT_EQ(game.karma, c.karma_after) << c.name;
        EXPECT_EQ(game.mp, c.mp) << c.name;
        EXPECT_EQ(game.enemy_hp, 50) << c.name;
    }
}

// The menu does not reset `choice`: an unreadable answer casts the spell numbered like the
// fight's own choice, 2.
TEST_F(SpellTest, AnUnreadableAnswerKeepsTheFightsChoice) {
    game.spells_known = 2;
    game.mp = 2;
    game.max_mp = 2;
    game.choice = 2;
    game.level = 1;
    game.hp = 10;
    script_random({r_for_roll(1, 2)});
    EXPECT_EQ(cast("x"), "You cast cure!\nIt heals 1hp.\n");
    EXPECT_EQ(game.mp, 0);
}

// Fireball draws level / 3 + 1 times from 1..level + 1: here the first draw is the lowest face
// and every other draw the highest.
TEST_F(SpellTest, FireballRollsTheLevelDice) {
    const struct {
        std::int32_t level;
        std::int32_t draws;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {8, 3}, {20, 7}};
    for (const auto& c : cases) {
        new_case();
        game.spells_known = 1;
        game.mp = 1;
        game.level = c.level;
        game.enemy_hp = 10;
        const std::int32_t faces = c.level + 1;
        std::vector<std::int32_t> draws{r_for_roll(1, faces)};
        draws.resize(static_cast<std::size_t>(c.draws), r_for_roll(faces, faces));
        script_draws(draws);
        const std::int32_t sum = 1 + (c.draws - 1) * faces;
        EXPECT_EQ(cast("1"), "You cast fireball!\nIt deals " + std::to_string(sum) + " damage.\n")
            << "level " << c.level;
        EXPECT_EQ(game.enemy_hp, 10 - sum) << "level " << c.level << ": may fall below 0";
        EXPECT_EQ(game.mp, 0);
        EXPECT_TRUE(scripted_random_used_up()) << "level " << c.level;
    }
}

// Cure prints what it rolled, even when the cap at max hp keeps only part of it.
TEST_F(SpellTest, CureHealsUpToMaxHpAndPrintsTheRolledAmount) {
    const struct {
        std::int32_t hp;
        std::int32_t hp_after;
    } cases[] = {{10, 16}, {37, 40}, {40, 40}};
    for (const auto& c : cases) {
        new_case();
        game.spells_known = 2;
        game.mp = 3;
        game.level = 5;  // two draws of 1..6
        game.hp = c.hp;
        game.max_hp = 40;
        script_random({r_for_roll(4, 6), r_for_roll(2, 6)});
        EXPECT_EQ(cast("2"), "You cast cure!\nIt heals 6hp.\n") << "hp " << c.hp;
        EXPECT_EQ(game.hp, c.hp_after) << "hp " << c.hp;
        EXPECT_EQ(game.mp, 1) << "hp " << c.hp;
    }
}

// Attack, defense and max hp lose 1 + level / 4 and hp the whole level, none below 1.
TEST_F(SpellTest, WeaknessLowersTheEnemyButNeverBelow1) {
    const struct {
        std::int32_t level;
        std::int32_t before[4];  // attack, defense, hp, max hp
        std::int32_t after[4];
    } cases[] = {
        {1, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {8, {10, 10, 20, 20}, {7, 7, 12, 17}},
        {6, {2, 3, 5, 30}, {1, 1, 1, 28}},  // weakness cannot win a fight
        {3, {-5, 0, -2, 0}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        new_case();
        game.spells_known = 3;
        game.mp = 3;
        game.level = c.level;
        game.enemy_attack = c.before[0];
        game.enemy_defense = c.before[1];
        game.enemy_hp = c.before[2];
        game.enemy_max_hp = c.before[3];
        EXPECT_EQ(cast("3"), "You cast weakness!\nThe enemy is weakened!\n");
        const std::int32_t after[] = {game.enemy_attack, game.enemy_defense, game.enemy_hp, game.enemy_max_hp};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], c.after[i]) << "level " << c.level << ", value " << i;
        EXPECT_EQ(game.mp, 0);
    }
}

// The bolt takes half the enemy's hp, truncated, so the enemy keeps the larger half.
TEST_F(SpellTest, LightningBoltHalvesTheEnemysHp) {
    const struct {
        std::int32_t enemy_hp;
        std::string said;
        std::int32_t enemy_hp_after;
    } cases[] = {
        {1, "You cast Lightning bolt!\nYou deal 0 damage!\n", 1},
        {9, "You cast Lightning bolt!\nYou deal 4 damage!\n", 5},
        {100, "You cast Lightning bolt!\nYou deal 50 damage!\n", 50},
    };
    for (const auto& c : cases) {
        new_case();
        game.spells_known = 4;
        game.mp = 6;
        game.enemy_hp = c.enemy_hp;
        EXPECT_EQ(cast("4"), c.said) << "enemy hp " << c.enemy_hp;
        EXPECT_EQ(game.enemy_hp, c.enemy_hp_after) << "enemy hp " << c.enemy_hp;
        EXPECT_EQ(game.mp, 2);
    }
}

}  // namespace
}  // namespace kestrune::testing
