// The blows that both fights share: the margins on either side, counter-hits, the vampire blade.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "combat/monster_battle.hpp"
#include "fight_test.hpp"

namespace kestrune::testing {
namespace {

// Both sides draw from 0..10; the character has 50/50 hp, the enemy 50/50 unless a case says.
class BlowTest : public FightTest {
protected:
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

std::int32_t u10(std::int32_t k) { return r_for_upto(k, 10); }

const std::string monster_death =
    "You died. You've lost 10% Experience.\n"
    "However, when the healer finds you dead, he takes all your gold and\n"
    "ressurects you.\n\n";
const std::string monster_victory =
    "Congratulations! You defeated the monster.\nYou got 7 experience and found 9 gold pieces.\n\n";

// A turn of "1": the character's draw and the enemy's defense draw, then the enemy's draw and the
// character's defense draw, each from 0..10.
struct MarginCase {
    const char* name;
    void (*fight)();
    std::int32_t hp, enemy_hp;
    std::int32_t attack_draw, enemy_defense_draw, enemy_attack_draw, defense_draw;
    std::string screen;
    std::int32_t hp_after, enemy_hp_after, gold_after;  // gold was 100; a win brings 9
};

TEST_F(BlowTest, TheMarginOfEachBlowDecidesHitMissOrCounterHit) {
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
    };
    for (const MarginCase& c : cases) {
        start_case();
        game.hp = c.hp;
        game.enemy_hp = c.enemy_hp;
        script_draws({u10(c.attack_draw), u10(c.enemy_defense_draw), u10(c.enemy_attack_draw), u10(c.defense_draw)});
        play(c.fight, "1");
        EXPECT_EQ(first_turn_screen(), c.screen) << c.name;
        EXPECT_EQ(game.hp, c.hp_after) << c.name;
        EXPECT_EQ(game.enemy_hp, c.enemy_hp_after) << c.name;
        EXPECT_EQ(game.gold, c.gold_after) << c.name;
        EXPECT_TRUE(scripted_random_used_up()) << c.name;
    }
}

struct VampireCase {
    const char* name;
    void (*fight)();
    std::int32_t hit;
    std::int32_t hp;
    std::string screen;
    std::int32_t hp_after;
};

// The enemy has no defense and no attack, so only the character's draw matters.
TEST_F(BlowTest, TheVampireBladeHealsAFifthOfEachHitUpToMaxHp) {
    const VampireCase cases[] = {
        {"a hit of 1 steals nothing", fight_monster, 1, 40,
         "\nYou hit the monster dealing 1 points of damage.\nVampire blade stole 0 hp.\nThe monster misses you.\n\n",
         40},
        {"a hit of 4 steals nothing", fight_monster, 4, 40,
         "\nYou hit the monster dealing 4 points of damage.\nVampire blade stole 0 hp.\nThe monster misses you.\n\n",
         40},
        {"a hit of 5 steals 1", fight_monster, 5, 40,
         "\nYou hit the monster dealing 5 points of damage.\nVampire blade stole 1 hp.\nThe monster misses you.\n\n",
         41},
        {"a hit of 10 one below max hp is capped", fight_monster, 10, 49,
         "\nYou hit the monster dealing 10 points of damage.\nVampire blade stole 2 hp.\nThe monster misses you.\n\n",
         50},
    };
    for (const VampireCase& c : cases) {
        start_case();
        game.has_vampire_blade = 1;
        game.attack = 20;
        game.enemy_defense = 0;
        game.enemy_attack = 0;
        game.hp = c.hp;
        script_draws({r_for_upto(c.hit - 1, 20), r_for_upto(0, 0), r_for_upto(0, 0), r_for_upto(1, 10)});
        play(c.fight, "1");
        EXPECT_EQ(first_turn_screen(), c.screen) << c.name;
        EXPECT_EQ(game.hp, c.hp_after) << c.name;
        EXPECT_EQ(game.enemy_hp, 50 - c.hit) << c.name;
        EXPECT_TRUE(scripted_random_used_up()) << c.name;
    }
}

}  // namespace
}  // namespace kestrune::testing
