// SPDX-License-Identifier: MIT
// The monster battle: flight, death, victory, and a turn's screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "combat/monster_battle.hpp"
#include "fight_test.hpp"

namespace kestrune::testing {
namespace {

// A monster with 50 hp, no defense and no attack: its blow is 0 - the character's defense draw
// (0..2) + 1, so `monster_misses` makes it miss and `monster_hits_1` makes it hit for 1.
class MonsterBattleTest : public FightTest {
protected:
    // Called from SetUp and again at the top of each table-driven loop, so every case meets the
    // same 50-hp monster whatever an earlier case did to it.
    void start_case() {
        new_case();
        // Attack and defense of 0 make the monster's blow depend only on the character's defense
        // draw, so the two scripts below choose a miss or a hit of 1.
        game.enemy_attack = 0;
        game.enemy_defense = 0;
        game.enemy_hp = game.enemy_max_hp = 50;
        // Experience 30, gold 12 and karma 15 are what a victory pays; the victory test checks
        // exactly these sums.
        game.enemy_experience = 30;
        game.enemy_gold = 12;
        game.enemy_karma = 15;
        game.enemy_level = 1;
    }
    void SetUp() override {
        FightTest::SetUp();
        start_case();
    }
};

// First a draw of 0 from 0..0, then a defense draw of 1 from 0..2: the blow is 0 - 1 + 1 = 0, a
// miss.
const std::vector<std::int32_t> monster_misses = {r_for_upto(0, 0), r_for_upto(1, 2)};
// Same first draw, but a defense draw of 0 makes the blow 0 - 0 + 1 = 1.
const std::vector<std::int32_t> monster_hits_1 = {r_for_upto(0, 0), r_for_upto(0, 2)};

// Printed right after the monster's blow on any turn that leaves the character dead.
const std::string death =
    "You died. You've lost 10% Experience.\n"
    "However, when the healer finds you dead, he takes all your gold and\n"
    "ressurects you.\n\n";

// Without the cape a roll of 1..1000 below karma + 250 escapes, with karma first capped at 100.
TEST_F(MonsterBattleTest, FlightSucceedsByTheCapeOrByARollBelowKarmaPlus250) {
    const std::string ran = "\nYou ran away!\nThe monster misses you.\n\n";
    const std::string caught = "\nYou tried to run away, but did not run fast enough.\nThe monster misses you.\n\n";
    // The threshold is karma + 250 against a roll of 1..1000: karma 100 gives 350, so 349 escapes
    // and 350 is caught; karma -248 gives 2, so a roll of 1 escapes; karma -249 gives 1, which no
    // roll is below. Escaping raises karma by 1 and being caught lowers it by 1, after the cap, so
    // 150 ends at 99.
    const struct {
        const char* name;
        std::int32_t has_elven_cape;
        std::int32_t karma;
        std::int32_t hp;
        std::vector<std::int32_t> draws;
        std::string screen;
        std::int32_t karma_after;
        bool fight_ended;
    } cases[] = {
        {"the cape needs no roll", 1, 0, 20, monster_misses, ran, 0, true},
        {"karma 100, roll 349", 0, 100, 20, joined({r_for_roll(349, 1000)}, monster_misses), ran, 101, true},
        {"karma 100, roll 350", 0, 100, 20, joined({r_for_roll(350, 1000)}, monster_misses), caught, 99, false},
        {"karma 150 counts as 100", 0, 150, 20, joined({r_for_roll(350, 1000)}, monster_misses), caught, 99, false},
        {"karma -248, roll 1", 0, -248, 20, joined({r_for_roll(1, 1000)}, monster_misses), ran, -247, true},
        {"karma -249 never escapes", 0, -249, 20, joined({r_for_roll(1, 1000)}, monster_misses), caught, -250, false},
        {"killed right after escaping", 1, 0, 1, monster_hits_1,
         "\nYou ran away!\nThe monster hit you, dealing 1 points of damage.\n\n" + death, 0, true},
    };
    for (const auto& c : cases) {
        start_case();
        game.has_elven_cape = c.has_elven_cape;
        game.karma = c.karma;
        game.hp = c.hp;
        script_draws(c.draws);
        // Answer 3 is flight. The last row shows the monster still strikes after an escape, so a
        // successful flight can end in the death screen.
        EXPECT_EQ(play(fight_monster, "3"), c.fight_ended) << c.name;
        EXPECT_EQ(first_turn_screen(), c.screen) << c.name;
        EXPECT_EQ(game.karma, c.karma_after) << c.name;
        // Every scripted draw is consumed and no more, which shows the cape rows take no flight
        // roll.
        EXPECT_TRUE(scripted_random_used_up()) << c.name;
    }
}

// Death takes all gold, a tenth of the experience in whole tens and 25 karma, and restores hp.
TEST_F(MonsterBattleTest, DeathCostsGoldExperienceAndKarmaButRestoresHp) {
    // Experience loses a tenth cut down to whole tens: 259 / 10 = 25, kept as 20, leaves 239; 1234
    // leaves 1114; 99 loses nothing. Karma falls by 25 and stops at 0, so 20 ends at 0 and 30 at
    // 5.
    const struct {
        std::int32_t experience;
        std::int32_t karma;
        std::int32_t experience_after;
        std::int32_t karma_after;
    } cases[] = {
        {99, 0, 99, 0}, {100, 0, 90, 0}, {259, 0, 239, 0}, {1234, 0, 1114, 0},
        {0, 20, 0, 0},  {0, 30, 0, 5},   {0, 150, 0, 75},  // karma is capped at 100 before it falls
    };
    for (const auto& c : cases) {
        start_case();
        game.experience = c.experience;
        game.karma = c.karma;
        game.gold = 500;
        game.hp = 1;
        game.max_hp = 40;
        script_draws(monster_hits_1);
        // Answer 0 loafs; with 1 hp the hit of 1 kills, and the fight counts as ended.
        EXPECT_TRUE(play(fight_monster, "0"));
        EXPECT_EQ(first_turn_screen(),
                  "\n\fYou loaf around a bit.\nThe monster hit you, dealing 1 points of damage.\n\n" + death);
        EXPECT_EQ(game.experience, c.experience_after) << "experience " << c.experience;
        EXPECT_EQ(game.karma, c.karma_after) << "karma " << c.karma;
        EXPECT_EQ(game.gold, 0);
        // Hp comes back to max hp, 40, not to what it was before the fight.
        EXPECT_EQ(game.hp, 40);
    }
}

// The rewards come at the end of the turn; hp stays as it is and karma may pass 100.
TEST_F(MonsterBattleTest, AVictoryPaysGoldExperienceAndKarma) {
    const std::string victory =
        "Congratulations! You defeated the monster.\nYou got 30 experience and found 12 gold pieces.\n\n";
    const struct {
        const char* name;
        std::int32_t enemy_hp;
        const char* answer;
        std::vector<std::int32_t> draws;
        std::string screen;
    } cases[] = {
        {"a hit of 1 on its last hp", 1, "1", joined({r_for_upto(0, 2), r_for_upto(0, 0)}, monster_misses),
         "\nYou hit the monster dealing 1 points of damage.\n\nThe monster misses you.\n\n" + victory},
        {"a monster made with 0 hp falls after its one blow", 0, "0", monster_misses,
         "\n\fYou loaf around a bit.\nThe monster misses you.\n\n" + victory},
    };
    for (const auto& c : cases) {
        start_case();
        // Both hp fields are set so the monster starts with exactly this much; in the second row
        // it starts at 0.
        game.enemy_hp = game.enemy_max_hp = c.enemy_hp;
        game.hp = 10;
        game.max_hp = 40;
        game.karma = 100;
        game.experience = 5;
        script_draws(c.draws);
        EXPECT_TRUE(play(fight_monster, c.answer)) << c.name;
        EXPECT_EQ(first_turn_screen(), c.screen) << c.name;
        // 112 is the 12 found on top of the 100 the case begins with; experience is 5 + 30, and
        // karma 100 + 15 goes past 100.
        EXPECT_EQ(game.gold, 112) << c.name;
        EXPECT_EQ(game.experience, 35) << c.name;
        EXPECT_EQ(game.karma, 115) << c.name;
        EXPECT_EQ(game.hp, 10) << c.name;
    }
}

// Level 2 gives fireball 2 / 3 + 1 = 1 draw from 1..3; the draw of 3 takes all 3 enemy hp, and the
// monster still strikes before the victory.
TEST_F(MonsterBattleTest, ASpellWipesTheRegenerationLineAndCanWinTheTurn) {
    game.spells_known = 1;
    game.mp = game.max_mp = 1;
    game.level = 2;
    game.enemy_hp = 3;
    script_draws(joined({r_for_roll(3, 3)}, monster_misses));
    EXPECT_TRUE(play(fight_monster, "2 1"));
    // The leading newline is what regenerate_mp prints when no mp comes; the menu's form feed
    // wipes it, and the second form feed clears the menu before the spell's text.
    EXPECT_EQ(first_turn_screen(),
              "\n\fYou cast a spell.\nChoose a spell.\nMp: 1/1\n1. Fireball. 1 mp\nYour choice: \f"
              "You cast fireball!\nIt deals 3 damage.\nThe monster misses you.\n\n"
              "Congratulations! You defeated the monster.\nYou got 30 experience and found 12 gold pieces.\n\n");
    EXPECT_EQ(game.mp, 0);
}

// The troll amulet turns on hp regeneration. Both counters start at exactly 5000, which alone pays
// nothing, so this turn's own gain tips each past it; the mp line comes before the hp line, and
// both come before the action.
TEST_F(MonsterBattleTest, RegenerationOpensTheScreenOfEveryTurn) {
    game.has_troll_amulet = 1;
    game.hp = 39;
    game.max_hp = 40;
    game.max_mp = 1;
    game.mp_regen_progress = 5000;
    game.hp_regen_progress = 5000;
    script_draws(joined({r_for_upto(0, 2), r_for_upto(0, 0)}, monster_misses));
    // The hit of 1 leaves the monster 49 hp, so the fight goes on.
    EXPECT_FALSE(play(fight_monster, "1"));
    EXPECT_EQ(first_turn_screen(),
              "Regenerated 1 mp!\nRegenerated 1 hp!\nYou hit the monster dealing 1 points of damage.\n\n"
              "The monster misses you.\n\n");
    EXPECT_EQ(game.mp, 1);
    // 39 + 1 reaches max hp exactly.
    EXPECT_EQ(game.hp, 40);
}

}  // namespace
}  // namespace kestrune::testing
