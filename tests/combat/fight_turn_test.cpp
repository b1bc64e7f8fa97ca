// SPDX-License-Identifier: MIT
// What the monster battle and the duel share: the turn's menu, wasted turns, the margins of the
// blows on either side, counter-hits and the vampire blade.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "combat/duel.hpp"
#include "combat/monster_battle.hpp"
#include "fight_test.hpp"

namespace kestrune::testing {
namespace {

// Both sides draw from 0..10; the character has 50/50 hp, the enemy 50/50 unless a case says.
class FightTurnTest : public FightTest {
protected:
    // Both sides get attack and defense 10, which is why the draws in this file come from 0..10;
    // the enemy's 7 experience and 9 gold are the numbers the victory and death texts below
    // expect.
    void start_case() {
        new_case();
        game.attack = 10;
        game.defense = 10;
        game.hp = game.max_hp = 50;
        game.enemy_attack = 10;
        game.enemy_defense = 10;
        game.enemy_hp = game.enemy_max_hp = 50;
        game.enemy_experience = 7;
        game.enemy_gold = 9;
        game.enemy_karma = 0;
        game.enemy_level = 1;
    }
};

// The scripted value that a 0..10 draw turns into k.
std::int32_t u10(std::int32_t k) { return r_for_upto(k, 10); }

// With no answers the fight stops at its first read of a choice, so everything printed is the
// opening status and menu: "2. Cast a spell" appears only with a known spell, and "3. Run" only in
// the monster fight.
TEST_F(FightTurnTest, TheMenuOffersSpellsOnlyWhenOneIsKnownAndFlightOnlyFromMonsters) {
    const struct {
        void (*fight)();
        std::int32_t spells_known;
        std::string menu;
    } cases[] = {
        {fight_monster, 0,
         "Start of turn.\nYour hp: 50/50\nEnemy hp: 50/50\n\nWhat do you do?\n1. Attack\n3. Run\nYour choice: "},
        {fight_monster, 1,
         "Start of turn.\nYour hp: 50/50\nEnemy hp: 50/50\n\nWhat do you do?\n1. Attack\n2. Cast a spell\n3. Run\n"
         "Your choice: "},
        {duel, 0, "Start of turn.\nYour hp: 50/50\nOpponent hp: 50/50\n\nWhat do you do?\n1. Attack\nYour choice: "},
        {duel, 1,
         "Start of turn.\nYour hp: 50/50\nOpponent hp: 50/50\n\nWhat do you do?\n1. Attack\n2. Cast a spell\n"
         "Your choice: "},
    };
    for (const auto& c : cases) {
        start_case();
        game.spells_known = c.spells_known;
        game.battle_over = 1;  // left over from an earlier scene: a new fight starts anyway
        EXPECT_FALSE(play(c.fight, ""));
        EXPECT_EQ(printed(), c.menu) << c.spells_known << " spells";
    }
}

// Choice 2 without a spell wastes the turn like any number off the menu, but the monster battle
// then prints one more newline. The duel has no flight, so 3 is wasted there too.
TEST_F(FightTurnTest, AWastedTurnLoafsAndTheEnemyStillStrikes) {
    // The screen a wasted turn leaves when the enemy's blow has margin 0 and misses.
    const std::string monster_loafs = "\n\fYou loaf around a bit.\nThe monster misses you.\n\n";
    const std::string opponent_loafs = "\n\fYou loaf around a bit.\nThe opponent misses you.\n\n";
    const struct {
        void (*fight)();
        const char* answer;
        std::string screen;
    } cases[] = {
        {fight_monster, "2", "\n\fYou loaf around a bit.\n\nThe monster misses you.\n\n"},
        {fight_monster, "0", monster_loafs},
        {fight_monster, "4", monster_loafs},
        {fight_monster, "-1", monster_loafs},
        {fight_monster, "x", monster_loafs},  // unreadable counts as 0
        {duel, "2", opponent_loafs},
        {duel, "3", opponent_loafs},
        {duel, "0", opponent_loafs},
    };
    for (const auto& c : cases) {
        start_case();
        if (c.fight == duel) game.enemy_attack = 5;  // doubled to 10 by the duel
        // A wasted turn draws nothing for the character, so only the enemy's draw 0 and the
        // character's defense draw 1 are queued: 0 - 1 + 1 = 0 for the monster and 2 * 0 + 1 - 1 =
        // 0 for the opponent, both misses.
        script_draws({u10(0), u10(1)});
        // After the turn the fight reads a second choice and finds none, so play returns false.
        EXPECT_FALSE(play(c.fight, c.answer));
        EXPECT_EQ(first_turn_screen(), c.screen) << "answer " << c.answer;
        // Both queued values being consumed shows that the enemy still drew and struck after the
        // wasted turn.
        EXPECT_TRUE(scripted_random_used_up()) << "answer " << c.answer;
    }
}

// A monster death takes all the gold, which is why those cases expect 0 gold afterwards.
const std::string monster_death =
    "You died. You've lost 10% Experience.\n"
    "However, when the healer finds you dead, he takes all your gold and\n"
    "ressurects you.\n\n";
// A win adds the enemy's 9 gold to the starting 100, giving 109 in the counter-hit victory cases.
const std::string monster_victory =
    "Congratulations! You defeated the monster.\nYou got 7 experience and found 9 gold pieces.\n\n";
// A lost duel costs only the enemy's 9 gold, taking the starting 100 to 91.
const std::string duel_death = "You died. You've lost 9 gold.\nHowever, you are resurrected.\n\n";
const std::string duel_victory =
    "Congratulations! You defeated your opponent.\nYou got 7 experience and won 9 gold pieces.\n\n";

// A turn of "1": the character's draw and the enemy's defense draw, then the enemy's draw and the
// character's defense draw, each from 0..10.
struct MarginCase {
    const char* name;
    // Either fight_monster or duel; duel cases also get enemy attack 5 in the loop below.
    void (*fight)();
    std::int32_t hp, enemy_hp;
    // Passed through u10 in this order, so each value lies in 0..10.
    std::int32_t attack_draw, enemy_defense_draw, enemy_attack_draw, defense_draw;
    // The expected first_turn_screen text, ending texts included.
    std::string screen;
    // hp_after is 50 in the death cases because the character comes back at max hp.
    std::int32_t hp_after, enemy_hp_after, gold_after;  // gold was 100; a win brings 9
};

// Worked margins for the character's blow: 5 - 3 + 1 = 3 hits; 3 - 4 + 1 = 0 misses; -1 halves to
// 0, a plain miss; -2 halves to a counter-hit of 1 and -5 to 2. The enemy's negative margins halve
// the same way: -3 gives 1, -9 gives 4.
TEST_F(FightTurnTest, TheMarginOfEachBlowDecidesHitMissOrCounterHit) {
    // In the duel cases the opponent's attack is 10 after doubling, so its draws also come from
    // 0..10: 2 * 2 + 1 - 1 = 4 gives the hit for 4, and 2 * 0 + 1 - 4 = -3 the counter-hit for 1.
    const MarginCase cases[] = {
        // The character's blow, draw - defense draw + 1; the monster's 0 - 1 + 1 then misses.
        {"monster: a hit of 3", fight_monster, 50, 50, 5, 3, 0, 1,
         "\nYou hit the monster dealing 3 points of damage.\n\nThe monster misses you.\n\n", 50, 47, 100},
        {"monster: margin 0 misses", fight_monster, 50, 50, 3, 4, 0, 1,
         "\nYou miss the monster.\n\nThe monster misses you.\n\n", 50, 50, 100},
        {"monster: margin -1 halves to a plain miss", fight_monster, 50, 50, 3, 5, 0, 1,
         "\nYou miss the monster.\n\nThe monster misses you.\n\n", 50, 50, 100},
        {"monster: margin -2 counter-hits for 1", fight_monster, 50, 50, 3, 6, 0, 1,
         "\nYou miss the monster and it hits you back for 1 damage.\n\nThe monster misses you.\n\n", 49, 50, 100},
        {"monster: margin -5 counter-hits for 2", fight_monster, 50, 50, 0, 6, 0, 1,
         "\nYou miss the monster and it hits you back for 2 damage.\n\nThe monster misses you.\n\n", 48, 50, 100},
        // The monster's blow, draw - defense draw + 1, after the character's miss.
        {"monster: hits for 4", fight_monster, 50, 50, 3, 4, 5, 2,
         "\nYou miss the monster.\n\nThe monster hit you, dealing 4 points of damage.\n\n", 46, 50, 100},
        {"monster: margin 0 misses you", fight_monster, 50, 50, 3, 4, 3, 4,
         "\nYou miss the monster.\n\nThe monster misses you.\n\n", 50, 50, 100},
        {"monster: margin -1 is a plain miss", fight_monster, 50, 50, 3, 4, 3, 5,
         "\nYou miss the monster.\n\nThe monster misses you.\n\n", 50, 50, 100},
        {"monster: margin -3, you hit back for 1", fight_monster, 50, 50, 3, 4, 3, 7,
         "\nYou miss the monster.\n\nThe monster misses you, and you hit back for 1 damage.\n\n", 50, 49, 100},
        {"monster: margin -9, you hit back for 4", fight_monster, 50, 50, 3, 4, 0, 10,
         "\nYou miss the monster.\n\nThe monster misses you, and you hit back for 4 damage.\n\n", 50, 46, 100},
        // Endings decided by these blows.
        {"monster: your counter-hit wins the fight", fight_monster, 50, 1, 3, 4, 3, 7,
         "\nYou miss the monster.\n\nThe monster misses you, and you hit back for 1 damage.\n\n" + monster_victory, 50,
         0, 109},
        {"monster: killed, it still strikes and kills you", fight_monster, 4, 3, 5, 3, 5, 2,
         "\nYou hit the monster dealing 3 points of damage.\n\nThe monster hit you, dealing 4 points of damage.\n\n" +
             monster_death,
         50, 0, 0},
        {"monster: its counter-hit kills you", fight_monster, 1, 50, 3, 6, 0, 1,
         "\nYou miss the monster and it hits you back for 1 damage.\n\nThe monster misses you.\n\n" + monster_death, 50,
         50, 0},
        // The duel: the same blow for the character; the opponent's is twice its draw + 1 - defense draw.
        {"duel: a hit of 3", duel, 50, 50, 5, 3, 0, 1,
         "\nYou hit the opponent dealing 3 points of damage.\n\nThe opponent misses you.\n\n", 50, 47, 100},
        {"duel: margin 0 misses", duel, 50, 50, 3, 4, 0, 1, "\nYou miss the opponent.\n\nThe opponent misses you.\n\n",
         50, 50, 100},
        {"duel: margin -1 halves to a plain miss", duel, 50, 50, 3, 5, 0, 1,
         "\nYou miss the opponent.\n\nThe opponent misses you.\n\n", 50, 50, 100},
        {"duel: margin -2 counter-hits for 1", duel, 50, 50, 3, 6, 0, 1,
         "\nYou miss the opponent and it hits you back for 1 damage.\n\nThe opponent misses you.\n\n", 49, 50, 100},
        {"duel: margin -5 counter-hits for 2", duel, 50, 50, 0, 6, 0, 1,
         "\nYou miss the opponent and it hits you back for 2 damage.\n\nThe opponent misses you.\n\n", 48, 50, 100},
        {"duel: hits for 4", duel, 50, 50, 3, 4, 2, 1,
         "\nYou miss the opponent.\n\nThe opponent hit you, dealing 4 points of damage.\n\n", 46, 50, 100},
        {"duel: margin 0 misses you", duel, 50, 50, 3, 4, 0, 1,
         "\nYou miss the opponent.\n\nThe opponent misses you.\n\n", 50, 50, 100},
        {"duel: margin -1 is a plain miss", duel, 50, 50, 3, 4, 0, 2,
         "\nYou miss the opponent.\n\nThe opponent misses you.\n\n", 50, 50, 100},
        {"duel: margin -3, you hit back for 1", duel, 50, 50, 3, 4, 0, 4,
         "\nYou miss the opponent.\n\nThe opponent misses you, and you hit back for 1 damage.\n\n", 50, 49, 100},
        {"duel: margin -9, you hit back for 4", duel, 50, 50, 3, 4, 0, 10,
         "\nYou miss the opponent.\n\nThe opponent misses you, and you hit back for 4 damage.\n\n", 50, 46, 100},
        {"duel: your counter-hit wins the duel", duel, 50, 1, 3, 4, 0, 4,
         "\nYou miss the opponent.\n\nThe opponent misses you, and you hit back for 1 damage.\n\n" + duel_victory, 50,
         0, 109},
        {"duel: beaten, it still strikes and kills you", duel, 4, 3, 5, 3, 2, 1,
         "\nYou hit the opponent dealing 3 points of damage.\n\nThe opponent hit you, dealing 4 points of damage.\n\n" +
             duel_death,
         50, 0, 91},
        {"duel: its counter-hit kills you", duel, 1, 50, 3, 6, 0, 1,
         "\nYou miss the opponent and it hits you back for 1 damage.\n\nThe opponent misses you.\n\n" + duel_death, 50,
         50, 91},
    };
    for (const MarginCase& c : cases) {
        start_case();
        // The killing cases start hp low: 4 hp against a 4-point blow, or 1 against a counter-hit
        // of 1; an enemy with 3 hp falls to a 3-point hit yet still strikes in the same turn.
        game.hp = c.hp;
        game.enemy_hp = c.enemy_hp;
        if (c.fight == duel) game.enemy_attack = 5;  // doubled to 10 by the duel
        script_draws({u10(c.attack_draw), u10(c.enemy_defense_draw), u10(c.enemy_attack_draw), u10(c.defense_draw)});
        // The result is not checked: a fight that ends in this turn returns true, one that goes on
        // runs out of answers and returns false.
        play(c.fight, "1");
        EXPECT_EQ(first_turn_screen(), c.screen) << c.name;
        EXPECT_EQ(game.hp, c.hp_after) << c.name;
        EXPECT_EQ(game.enemy_hp, c.enemy_hp_after) << c.name;
        EXPECT_EQ(game.gold, c.gold_after) << c.name;
        // All four queued values must be consumed, also in turns where a counter-hit or a death
        // ends the exchange.
        EXPECT_TRUE(scripted_random_used_up()) << c.name;
    }
}

struct VampireCase {
    const char* name;
    void (*fight)();
    // Both the damage this case scripts and the base of the heal.
    std::int32_t hit;
    std::int32_t hp;
    std::string screen;
    // The character's hp after the heal, which never goes above max hp 50.
    std::int32_t hp_after;
};

// The enemy has no defense and no attack, so only the character's draw matters.
TEST_F(FightTurnTest, TheVampireBladeHealsAFifthOfEachHitUpToMaxHp) {
    // The heal is the hit divided by 5, truncated: 4 / 5 = 0, 5 / 5 = 1, 10 / 5 = 2; at 49 of 50
    // hp the text still says 2 were stolen but hp only reaches 50.
    const VampireCase cases[] = {
        {"monster: a hit of 1 steals nothing", fight_monster, 1, 40,
         "\nYou hit the monster dealing 1 points of damage.\nVampire blade stole 0 hp.\nThe monster misses you.\n\n",
         40},
        {"monster: a hit of 4 steals nothing", fight_monster, 4, 40,
         "\nYou hit the monster dealing 4 points of damage.\nVampire blade stole 0 hp.\nThe monster misses you.\n\n",
         40},
        {"monster: a hit of 5 steals 1", fight_monster, 5, 40,
         "\nYou hit the monster dealing 5 points of damage.\nVampire blade stole 1 hp.\nThe monster misses you.\n\n",
         41},
        {"monster: a hit of 10 one below max hp is capped", fight_monster, 10, 49,
         "\nYou hit the monster dealing 10 points of damage.\nVampire blade stole 2 hp.\nThe monster misses you.\n\n",
         50},
        {"duel: a hit of 10 one below max hp is capped", duel, 10, 49,
         "\nYou hit the opponent dealing 10 points of damage.\nVampire blade stole 2 hp.\nThe opponent misses you.\n\n",
         50},
    };
    for (const VampireCase& c : cases) {
        start_case();
        game.has_vampire_blade = 1;
        // Attack 20 gives the character a 0..20 draw, wide enough for a hit of 10.
        game.attack = 20;
        game.enemy_defense = 0;
        game.enemy_attack = 0;
        game.hp = c.hp;
        // The character's draw hit - 1 against a defense draw of 0 gives hit - 1 - 0 + 1 = hit;
        // the enemy draws 0 against a defense draw of 1, margin 0 for the monster and 2 * 0 + 1 -
        // 1 = 0 for the opponent, so it misses and only the heal changes hp.
        script_draws({r_for_upto(c.hit - 1, 20), r_for_upto(0, 0), r_for_upto(0, 0), r_for_upto(1, 10)});
        play(c.fight, "1");
        EXPECT_EQ(first_turn_screen(), c.screen) << c.name;
        EXPECT_EQ(game.hp, c.hp_after) << c.name;
        // The enemy loses exactly the hit, so the blade heals without changing the damage.
        EXPECT_EQ(game.enemy_hp, 50 - c.hit) << c.name;
        EXPECT_TRUE(scripted_random_used_up()) << c.name;
    }
}

}  // namespace
}  // namespace kestrune::testing
