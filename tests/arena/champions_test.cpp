// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "arena/champions.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

// The level is padded to two columns but the gold is not, so rows 10 to 20 print "( 10000 gold)"
// with a space before the number.
const char* const champion_lines[] = {
    "level  1 ( 1000 gold): Garrow Thistle\n",     "level  2 ( 2000 gold): Mira Coldbrook\n",
    "level  3 ( 3000 gold): Pell Ashgrove\n",      "level  4 ( 4000 gold): Rusk Tannery\n",
    "level  5 ( 5000 gold): Yara Quill\n",         "level  6 ( 6000 gold): Oswin Marl\n",
    "level  7 ( 7000 gold): Teodor Marl\n",        "level  8 ( 8000 gold): Linnea Frost\n",
    "level  9 ( 9000 gold): Hobb Fenwick\n",       "level 10 ( 10000 gold): Corvin Dusk\n",
    "level 11 ( 11000 gold): Ansel Brightwater\n", "level 12 ( 12000 gold): Wren Holloway\n",
    "level 13 ( 13000 gold): Edric Brightwater\n", "level 14 ( 14000 gold): Bram Thistle\n",
    "level 15 ( 15000 gold): Rowan Kettle\n",      "level 16 ( 16000 gold): Sten Harrow\n",
    "level 17 ( 17000 gold): Ivo Greaves\n",       "level 18 ( 18000 gold): Cael Morrow\n",
    "level 19 ( 19000 gold): Valdric\n",           "level 20 ( 20000 gold): Lord Mortharen\n",
};

const std::string prompt = "Battle which enemy? (0 to return)\nYour choice: ";
const std::string leave = "You decide you don't want to fight anyway.\n\n";
const std::string beaten = "You have already beaten this opponent.\n\n";
const std::string unaffordable = "You can't afford to fight this opponent.\n\n";

// The list as the current state shows it, with the prompt under it.
std::string champion_list() {
    // Built from `champions_beaten` at call time, so it must be called after the state it should
    // show has been set.
    std::string text = "You look at the list of warriors:\n";
    for (std::size_t n = 1; n <= 20; ++n)
        text += (game.champions_beaten[n] == 1 ? "[x] " : "[ ] ") + std::string(champion_lines[n - 1]);
    return text + prompt;
}

class RosterTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Runs before every roster test, after the base fixture's own setup.
        init_champion_table();
    }
};

TEST_F(RosterTest, NewCharacterSeesTwentyOpenChampionsAndCannotAffordTheFirst) {
    type("1 0");
    choose_champion();
    const std::string list = champion_list();
    EXPECT_EQ(list.rfind("You look at the list of warriors:\n[ ] level  1 ( 1000 gold): Garrow Thistle\n", 0), 0u);
    // The list, the refusal for Garrow's 1000-gold stake, the list again, then the leaving text
    // for 0.
    EXPECT_EQ(printed(), list + "\f" + unaffordable + list + "\f" + leave);
    EXPECT_EQ(game.gold, 100);
    EXPECT_EQ(game.roster_flag, 0);
}

TEST_F(RosterTest, BeatenIsCheckedBeforeGold) {
    struct Case {
        const char* name;
        std::int32_t beaten;
        std::int32_t gold;
        // A reference to one of the shared refusal strings above, which outlive the cases.
        const std::string& refusal;
    };
    const Case cases[] = {
        {"beaten and broke", 1, 0, beaten},
        {"beaten with gold to spare", 1, 1000000, beaten},
        {"one gold short", 0, 6999, unaffordable},
    };
    for (const Case& c : cases) {
        game = GameState{};
        game.champions_beaten[7] = c.beaten;
        game.gold = c.gold;
        type("7 0");
        choose_champion();
        const std::string list = champion_list();
        // A beaten champion gets the beaten refusal even with a million gold, so the beaten check
        // comes before the gold check.
        EXPECT_EQ(take_printed(), list + "\f" + c.refusal + list + "\f" + leave) << c.name;
        EXPECT_EQ(game.gold, c.gold) << c.name;
    }
}

TEST_F(RosterTest, NumbersOutsideTheListAreRefusedAndTouchNoEnemyField) {
    game.enemy_attack = -7;
    game.enemy_hp = -7;
    game.enemy_level = -7;
    // Three numbers outside 1..20 and then an unreadable "x", each refused once, before 0 leaves.
    type("-1 21 2147483647 x\n0");
    // A choice of 25 is outside the list, so the unreadable answer counts as a fourth refusal.
    game.choice = 25;  // the unreadable answer keeps this one
    choose_champion();
    const std::string list = champion_list();
    const std::string refused = list + "\fInvalid input.\n\n";
    EXPECT_EQ(printed(), refused + refused + refused + refused + list + "\f" + leave);
    // A refused number leaves the enemy fields at -7, unlike the picks in the next test.
    EXPECT_EQ(game.enemy_attack, -7);
    EXPECT_EQ(game.enemy_hp, -7);
    EXPECT_EQ(game.enemy_level, -7);
}

// Champion 7, for one, arrives as attack 7, defense 27, 250 of 250 hp, 700 experience, level 7, 7000 gold.
TEST_F(RosterTest, EveryPickFillsTheEnemyFieldsFromItsRowEvenWhenRefused) {
    struct Row {
        std::int32_t defense;
        std::int32_t hp;
    };
    const Row rows[] = {{5, 30},   {8, 50},   {11, 80},   {16, 100},  {21, 150},  {24, 200}, {27, 250},
                        {31, 300}, {32, 400}, {36, 500},  {39, 600},  {42, 600},  {46, 650}, {50, 750},
                        {54, 850}, {58, 900}, {60, 1000}, {64, 1000}, {68, 1000}, {99, 1200}};
    // With no gold every pick is refused, yet each pick still fills the enemy fields.
    game.gold = 0;
    for (std::int32_t n = 1; n <= 20; ++n) {
        // Set to 5 before each pick, so the expected 0 proves that every pick writes the karma
        // field.
        game.enemy_karma = 5;
        type(std::to_string(n) + " 0");
        choose_champion();
        const Row& row = rows[n - 1];
        EXPECT_EQ(game.enemy_attack, n) << "champion " << n;
        EXPECT_EQ(game.enemy_defense, row.defense) << "champion " << n;
        EXPECT_EQ(game.enemy_hp, row.hp) << "champion " << n;
        EXPECT_EQ(game.enemy_max_hp, row.hp) << "champion " << n;
        // Experience, level and gold rise linearly with the champion's number, e.g. champion 7
        // gives 700, 7 and 7000.
        EXPECT_EQ(game.enemy_experience, 100 * n) << "champion " << n;
        EXPECT_EQ(game.enemy_level, n) << "champion " << n;
        EXPECT_EQ(game.enemy_gold, 1000 * n) << "champion " << n;
        EXPECT_EQ(game.enemy_karma, 0) << "champion " << n;
    }
}

TEST_F(RosterTest, WhenAllTwentyAreBeatenOnlyZeroLeaves) {
    for (std::size_t n = 1; n <= 20; ++n) game.champions_beaten[n] = 1;
    game.gold = 1000000;
    std::string answers;
    // Picks every champion from 1 to 20, each of which is refused as beaten.
    for (int n = 1; n <= 20; ++n) answers += std::to_string(n) + " ";
    type(answers + "0");
    choose_champion();
    const std::string list = champion_list();
    // The check for "[ ]" proves that every row is marked as beaten.
    EXPECT_EQ(list.find("[ ]"), std::string::npos);
    std::string expected;
    for (int n = 1; n <= 20; ++n) expected += list + "\f" + beaten;
    EXPECT_EQ(printed(), expected + list + "\f" + leave);
    EXPECT_EQ(game.gold, 1000000);
}

TEST_F(RosterTest, GoldEqualToTheStakeStartsTheDuelWithoutHealing) {
    // Exactly the stake is enough, so the check for the stake's price is gold < stake.
    game.gold = 1000;
    game.attack = 32767;  // so that the attack draw is r itself
    game.hp = 15;
    game.level = 21;  // the final level: the won duel grants none
    game.next_level_experience = 0;
    // One blow fells Garrow Thistle; his answer hits for 1.
    script_random({10000, r_for_upto(0, 5), r_for_upto(0, 2), r_for_upto(0, 2)});
    const std::string list_before = champion_list();
    type("1 1");
    choose_champion();
    // The health line reads 15/20, so the duel starts without healing the character.
    const std::string after_pick = list_before + "\fStart of turn.\nYour hp: 15/20\nOpponent hp: 30/30\n";
    EXPECT_EQ(printed().rfind(after_pick, 0), 0u) << printed();
    EXPECT_EQ(game.roster_flag, 0);
    EXPECT_EQ(game.champions_beaten[1], 1);
    // A purse of 1000 ends at 2000 after the win against Garrow.
    EXPECT_EQ(game.gold, 2000);

    // The list shows the win the next time it opens.
    take_printed();
    type("0");
    // The same function called again rebuilds the list from the updated beaten flags.
    choose_champion();
    EXPECT_EQ(printed(), champion_list() + "\f" + leave);
    EXPECT_NE(printed().find("[x] level  1 ( 1000 gold): Garrow Thistle\n[ ] level  2"), std::string::npos);
}

}  // namespace
}  // namespace kestrune::testing
