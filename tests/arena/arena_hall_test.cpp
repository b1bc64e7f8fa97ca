// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "arena/arena_hall.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

// Printed once per visit, right after the screen is first cleared; the menu's later returns never
// repeat it.
const std::string arrival =
    "You decide to go and try your luck at the big arena\n"
    "on the fields behind the city. As you come near the huge\n"
    "building, you hear the sounds of battle.\n";

// Reprinted before every action. It ends at the prompt with no newline, so the action's cleared
// screen follows directly on the same line.
const std::string counter_and_menu =
    "You walk up to the main counter of the arena.\n"
    "You know the man behind it: Silas Varro, once one of the greatest\n"
    "gladiators of the arena, until the day he broke his leg.\n"
    "Now he sells tickets to fighters and spectators, and now and then\n"
    "he gives a piece of advice to a warrior who is in need of it.\n"
    "1. Fight a duel\n"
    "2. Put some gold in Silas' tip-jar\n"
    "3. Read dueling rules\n"
    "4. Fight a creature (100 gold)\n"
    "5. Return to town\n"
    "Your choice: ";

// The screen shown for choice 5, the only answer that ends the visit in these tests.
const std::string back_to_town = "You go back to town.\n\n";

// The whole visit: the arrival, then the counter and menu before each action's cleared screen.
std::string hall_visit(const std::vector<std::string>& screens) {
    // "\f" marks a cleared screen in the captured text, so the visit opens with a clear before the
    // arrival.
    std::string text = "\f" + arrival;
    // Each answer is read at the menu's prompt, then the screen is cleared and that action's text
    // follows. One menu is printed per entry in `screens`.
    for (const std::string& screen : screens) text += counter_and_menu + "\f" + screen;
    return text;
}

using ArenaHallTest = GameTest;

TEST_F(ArenaHallTest, RefusesNumbersOutsideTheMenuUntilTheWayBackToTown) {
    // Four refusals come before 5 leaves: 0 and 6 lie just outside 1..5, and -1 and 2147483647 are
    // the extremes of the int32 range.
    type("0 6 -1 2147483647 5");
    enter_arena();
    const std::string refusal = "Invalid input.\n\n";
    EXPECT_EQ(printed(), hall_visit({refusal, refusal, refusal, refusal, back_to_town}));
    EXPECT_EQ(game.arena_flag, 0);
}

TEST_F(ArenaHallTest, TipJarTakesExactlyTheTipItNames) {
    struct Case {
        std::int32_t gold;
        // Used both to script the tip draw and to build the expected tip-jar sentence.
        std::int32_t tip;   // drawn only when the purse holds more than ten; 0 for the broke answer
        std::int32_t hint;  // the hint Silas gives for it
        const char* hint_text;
        std::int32_t gold_after;
    };
    // Purses of 0 and below get the broke answer, draw nothing and keep their gold. Purses of 7
    // and 10 put in everything without a tip draw. Purses above ten have their tip drawn on 10,
    // e.g. 500 - 6 = 494.
    const Case cases[] = {
        {0, 0, 0, "", 0},
        {-5, 0, 0, "", -5},
        {7, 7, 3, "\"Be good to others and you will be rewarded.\"\n\n", 0},
        {10, 10, 4, "\"Try to beat all the people at the arena.\"\n\n", 0},
        // The hint draw overwrites `roll` with a different number; the purse follows the tip.
        {11, 10, 5, "\"There is a maximum level.\"\n\n", 1},
        {11, 1, 3, "\"Be good to others and you will be rewarded.\"\n\n", 10},
        {500, 6, 4, "\"Try to beat all the people at the arena.\"\n\n", 494},
    };
    for (const Case& c : cases) {
        // Reset for each case, so no gold, roll or flag carries over from the previous one.
        game = GameState{};
        game.gold = c.gold;
        std::string screen = "\"I appreciate the thought, but it looks you're broke.\n\n";
        if (c.tip > 0) {
            // The tip draw, scripted only for purses above ten, comes before the hint draw.
            if (c.gold > 10) script_random({r_for_roll(c.tip, 10)});
            script_random({r_for_roll(c.hint, 10)});
            screen =
                "You put " + std::to_string(c.tip) + " gold pieces in Silas' tip-jar.\nHe looks happy.\n" + c.hint_text;
        }
        type("2 5");
        enter_arena();
        // The visit is the tip screen then the way back, with the menu before each.
        EXPECT_EQ(take_printed(), hall_visit({screen, back_to_town})) << "gold " << c.gold;
        EXPECT_EQ(game.gold, c.gold_after) << "gold " << c.gold;
        // Fails if a scripted draw is left over, which also proves that the broke answers draw
        // nothing.
        EXPECT_TRUE(scripted_random_used_up()) << "gold " << c.gold;
        if (c.tip > 0) {
            // `roll` ends holding the hint draw even when a tip draw came before it.
            EXPECT_EQ(game.roll, c.hint) << "gold " << c.gold;
        }
    }
}

TEST_F(ArenaHallTest, RulesBoardIsAFramedBoxWithTheMenuRightUnderIt) {
    const std::vector<std::string> box = {
        "/*********************> Arena Rules <**********************\\",
        "|+--------------------------------------------------------+|",
        "|| 1. Choose your opponent and give the gold for the pot  ||",
        "||    to the potholder, Silas. Then the two of you fight  ||",
        "||    until one of you dies.                              ||",
        "|| 2. The survivor gets all the money in the pot. If both ||",
        "||    fighters die, the one who entered the arena last    ||",
        "||    loses.                                              ||",
        "|| 3. When the battle is over, both fighters are brought  ||",
        "||    back to life if needed and healed to full health.   ||",
        "|| 4. For a low price the wizard summoner Osric Vanheim   ||",
        "||    summons a creature of your liking for you to        ||",
        "||    practise against.                                   ||",
        "|+--------------------------------------------------------+|",
        "\\*********************>  Good Luck  <**********************/",
    };
    std::string board =
        "On the wall you notice a little board with rules on it.\n"
        "You like to be well prepared, so you read it.\n";
    for (const std::string& line : box) {
        // Every line of the frame is exactly 60 characters wide, so the box stays square in the
        // output.
        EXPECT_EQ(line.size(), 60u) << line;
        board += line + "\n";
    }
    // A blank line separates the board from the menu that is printed again under it.
    board += "\n";
    type("3 5");
    enter_arena();
    EXPECT_EQ(printed(), hall_visit({board, back_to_town}));
}

// The four prompts run together because typed answers do not show in the printed text. The clear
// after the last prompt precedes the echo of the entered values.
const std::string osric =
    "You walk over to the wizard summoner, Osric Vanheim.\n"
    "\"What kind of creature shall I summon for you?\" he asks.\n"
    "Enter level: Enter attack: Enter defense: Enter max hp: \f";

TEST_F(ArenaHallTest, CreatureNeedsTheFullPrice) {
    // One gold short of the 100 price: the creature is refused and the purse is left alone.
    game.gold = 99;
    type("4 5");
    enter_arena();
    EXPECT_EQ(printed(), hall_visit({"You can't afford a battle.\n\n", back_to_town}));
    EXPECT_EQ(game.gold, 99);
}

TEST_F(ArenaHallTest, CreatureValuesAboveTheirCapsAreEchoedAndFoughtAtTheCaps) {
    game.gold = 100;
    // An attack this high makes the attack draw equal the scripted value itself.
    game.attack = 32767;  // so that the attack draw is r itself
    game.defense = 0;
    game.hp = 1000;
    game.max_hp = 1000;
    script_random({
        r_for_upto(0, 20), r_for_upto(20, 20), r_for_upto(0, 20),  // karma draws: 20 - 0 + 20 - 0
        10099, r_for_upto(100, 100),                               // a blow of 10099 - 100 + 1 against defense 100
        r_for_upto(100, 100), 0,                                   // the creature's attack 100 against defense 0
    });
    // Typed level 50, attack 500, defense 500 and max hp 50000. The echo shows 20, 100, 100 and
    // 10000, and the fight uses those numbers.
    type("4 50 500 500 50000 1 5");
    enter_arena();
    const std::string fight_start =
        "You entered:\nLevel:   20\nAttack:  100\nDefense: 100\nMax hp:  10000\n\n"
        "Start of turn.\nYour hp: 1000/1000\nEnemy hp: 10000/10000\n";
    // A result of 0 from rfind at position 0 means the printed text begins with this whole
    // sequence.
    EXPECT_EQ(printed().rfind("\f" + arrival + counter_and_menu + "\f" + osric + fight_start, 0), 0u) << printed();
    EXPECT_NE(printed().find("You hit the monster dealing 10000 points of damage.\n"), std::string::npos);
    // The creature's draw of 100 against a defense draw of 0 gives 100 - 0 + 1 = 101.
    EXPECT_NE(printed().find("The monster hit you, dealing 101 points of damage.\n"), std::string::npos);
    EXPECT_NE(printed().find("You got 10 experience and found 0 gold pieces.\n\n" + counter_and_menu),
              std::string::npos);
    EXPECT_EQ(game.enemy_hp, 0);
    // 1000 - 101 = 899.
    EXPECT_EQ(game.hp, 899);
    // The 100 paid leaves nothing, and the creature drops no gold.
    EXPECT_EQ(game.gold, 0);
    // The karma draws give 20 - 0 + 20 - 0 = 40, added to a fresh character's karma.
    EXPECT_EQ(game.karma, 40);
}

// A creature without health falls at the end of the first turn, after its one blow, and its
// karma change is drawn from its level alone.
TEST_F(ArenaHallTest, CreatureKarmaChangeComesFromThreeDrawsOnItsLevel) {
    struct Case {
        const char* typed;  // level, attack, defense, max hp
        std::int32_t first, second, third;
        std::int32_t karma_change;
    };
    const Case cases[] = {
        {"0 0 0 0", 32767, 32767, 32767, 0},
        {"-1 0 0 0", 32767, 32767, 32767, -1},  // every draw on -1 is 0
        {"20 0 0 -30", r_for_upto(0, 20), r_for_upto(20, 20), r_for_upto(0, 20), 40},
        {"20 0 0 0", r_for_upto(20, 20), r_for_upto(0, 20), r_for_upto(20, 20), -20},
        {"5 0 0 0", r_for_upto(1, 5), r_for_upto(4, 5), r_for_upto(2, 5), 6},  // 5 - 1 + 4 - 2
    };
    for (const Case& c : cases) {
        game = GameState{};
        // A base of 50 keeps each expected karma change visible, since negative changes subtract
        // from it.
        game.karma = 50;
        game.defense = 0;
        // The three karma draws, then the creature's attack on 0 and the defense draw on 0.
        script_random({c.first, c.second, c.third, 0, 0});
        // The answer 9 is no fight action, so the player loafs through the turn; 5 then leaves the
        // hall.
        type(std::string("4 ") + c.typed + " 9 5");
        enter_arena();
        const std::string text = take_printed();
        // A creature attack of 0 against a defense draw of 0 hits for 0 - 0 + 1 = 1 point.
        EXPECT_NE(text.find("You loaf around a bit.\nThe monster hit you, dealing 1 points of damage.\n\n"
                            "Congratulations! You defeated the monster.\n"),
                  std::string::npos)
            << c.typed << "\n"
            << text;
        EXPECT_EQ(game.karma, 50 + c.karma_change) << c.typed;
        // A fresh character's 20 hp minus that 1 point.
        EXPECT_EQ(game.hp, 19) << c.typed;
        EXPECT_TRUE(scripted_random_used_up()) << c.typed;
    }
}

TEST_F(ArenaHallTest, CreatureExperienceFollowsTheCharactersLevel) {
    game.level = 7;
    game.defense = 0;
    game.experience = 95;
    script_random({0, 0, 0, 0, 0});
    type("4 20 0 0 0 9 5");
    enter_arena();
    // Ten experience per character level: 10 × 7 = 70, and 95 + 70 = 165.
    EXPECT_NE(printed().find("You got 70 experience and found 0 gold pieces.\n\n"), std::string::npos);
    EXPECT_EQ(game.experience, 165);
    EXPECT_EQ(game.level, 7);  // the hall runs no level-up check
}

}  // namespace
}  // namespace kestrune::testing
