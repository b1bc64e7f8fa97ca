// SPDX-License-Identifier: MIT
// The arena duel: the doubled attack, the stake, and the rewards of a win.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "combat/duel.hpp"
#include "fight_test.hpp"

namespace kestrune::testing {
namespace {

// Champion 4 with no attack: its blow is 2 * 0 + 4 - the character's defense draw (0..20), so it
// misses when that draw is 4 and hits for 4 when it is 0.
class DuelTest : public FightTest {
protected:
    void start_case() {
        new_case();
        game.defense = 20;
        game.enemy_attack = 0;
        game.enemy_defense = 0;
        game.enemy_hp = game.enemy_max_hp = 50;
        game.enemy_experience = 30;
        game.enemy_level = 4;
        game.enemy_gold = 40;
        game.enemy_karma = 0;
    }
    void SetUp() override {
        FightTest::SetUp();
        start_case();
    }
};

// The opponent's draw (from 0..0) and the character's defense draw that make the champion with
// this level miss.
std::vector<std::int32_t> champion_misses(std::int32_t level) { return {r_for_upto(0, 0), r_for_upto(level, 20)}; }

const std::string victory =
    "Congratulations! You defeated your opponent.\nYou got 30 experience and won 40 gold pieces.\n\n";

// Attack 3 becomes 6 for the whole duel: a draw of 6 gives 2 * 6 + 4 - 10 = 6 in both turns.
TEST_F(DuelTest, TheOpponentsAttackIsDoubledOnceAtTheStart) {
    game.enemy_attack = 3;
    game.hp = 20;
    script_draws({r_for_upto(6, 6), r_for_upto(10, 20), r_for_upto(6, 6), r_for_upto(10, 20)});
    EXPECT_FALSE(play(duel, "0 0"));
    EXPECT_EQ(game.enemy_attack, 6);
    EXPECT_EQ(game.hp, 8);
}

TEST_F(DuelTest, ALostDuelCostsTheStakeAndNothingElse) {
    game.gold = 40;
    game.hp = 4;
    game.max_hp = 60;
    game.experience = 500;
    game.karma = 30;
    script_draws({r_for_upto(0, 0), r_for_upto(0, 20)});
    EXPECT_TRUE(play(duel, "0"));
    EXPECT_EQ(first_turn_screen(),
              "\n\fYou loaf around a bit.\nThe opponent hit you, dealing 4 points of damage.\n\n"
              "You died. You've lost 40 gold.\nHowever, you are resurrected.\n\n");
    EXPECT_EQ(game.gold, 0);
    EXPECT_EQ(game.hp, 60);
    EXPECT_EQ(game.experience, 500);
    EXPECT_EQ(game.karma, 30);
    EXPECT_EQ(game.champions_beaten[4], 0);
}

// After a win every item whose champion is beaten is owned; the messages come in the order
// cape, amulet, blade, whichever champion fell this time.
TEST_F(DuelTest, AWonDuelPaysTheStakeAndHandsOutTheItemsOfBeatenChampions) {
    const std::string cape =
        "For beating Yara Quill you get the elven cape!\nNow you can always run away perfectly!\n\n";
    const std::string amulet =
        "For beating Corvin Dusk you get the troll amulet!\nNow your wounds will regenerate!\n\n";
    const std::string blade = "For beating Rowan Kettle you get the vampire blade!\nNow your attacks will heal you!\n";
    const struct {
        const char* name;
        std::int32_t champion;
        std::int32_t beaten_earlier;  // 0 for none
        std::int32_t cape_owned;
        std::string items;
    } cases[] = {
        {"champion 4 brings no item", 4, 0, 0, ""},
        {"champion 5 brings the cape", 5, 0, 0, cape},
        {"champion 10 brings the amulet", 10, 0, 0, amulet},
        {"champion 15 brings the blade", 15, 0, 0, blade},
        {"champion 10 with the cape already won", 10, 5, 1, amulet},
        {"champion 3 after 15 fell without its blade", 3, 15, 0, blade},
        {"champion 15 after 5 fell without its cape", 15, 5, 0, cape + blade},
    };
    const std::size_t item_holders[] = {5, 10, 15};
    for (const auto& c : cases) {
        start_case();
        game.enemy_level = c.champion;
        game.enemy_hp = 1;
        game.hp = 10;
        game.max_hp = 40;
        if (c.beaten_earlier != 0) game.champions_beaten[static_cast<std::size_t>(c.beaten_earlier)] = 1;
        game.has_elven_cape = c.cape_owned;
        script_draws(joined({r_for_upto(0, 2), r_for_upto(0, 0)}, champion_misses(c.champion)));
        EXPECT_TRUE(play(duel, "1")) << c.name;
        EXPECT_EQ(
            first_turn_screen(),
            "\nYou hit the opponent dealing 1 points of damage.\n\nThe opponent misses you.\n\n" + victory + c.items)
            << c.name;
        EXPECT_EQ(game.hp, 40) << c.name;
        EXPECT_EQ(game.gold, 140) << c.name;
        EXPECT_EQ(game.experience, 30) << c.name;
        EXPECT_EQ(game.champions_beaten[static_cast<std::size_t>(c.champion)], 1) << c.name;
        const std::int32_t owned[] = {game.has_elven_cape, game.has_troll_amulet, game.has_vampire_blade};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(owned[i], game.champions_beaten[item_holders[i]]) << c.name;
    }
}

// The win caps karma at 100 before the level-up adds 10; the level-up lines replace the victory
// lines on a new screen, and the item follows them.
TEST_F(DuelTest, ALevelUpAfterTheWinClearsTheScreenAndLeavesKarma110) {
    game.enemy_level = 5;
    game.enemy_hp = 1;
    game.karma = 150;
    game.experience = 90;
    script_draws(joined({r_for_upto(0, 2), r_for_upto(0, 0)}, champion_misses(5)));
    EXPECT_TRUE(play(duel, "1"));
    EXPECT_EQ(first_turn_screen(),
              "\nYou hit the opponent dealing 1 points of damage.\n\nThe opponent misses you.\n\n" + victory +
                  "\fCongratulations! You gained a level!\nAttack increased by 2\nDefense increased by 2\n"
                  "Mp increased by 1\nHp increased by 10\n\nYou learned fireball!\n\n"
                  "For beating Yara Quill you get the elven cape!\nNow you can always run away perfectly!\n\n");
    EXPECT_EQ(game.karma, 110);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(game.hp, 30);
}

}  // namespace
}  // namespace kestrune::testing
