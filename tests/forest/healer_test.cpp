// SPDX-License-Identifier: MIT
// The healer's hut: prices per level, the full and the partial heal, and the refusals.
#include "forest/healer.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "support/console_width.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

// Ends without a newline, so the speech that follows starts on the description's last line.
const std::string description =
    "You walk up to a little straw hut with smoke rising from a hole in its roof.\n"
    "Around it lies an herb garden ringed by rocks, where the healer grows what\n"
    "she needs for her potions. As you step inside, the healer looks up from her\n"
    "kettle and begins to speak: ";
const std::string speech =
    "\"I take 1 gold piece for each level you have,\n"
    "for each wound I heal,\" she says. You think about it for a moment, and you\n"
    "find that to be an affordable price.\n";
const std::string full_heal_text =
    "The healer rubs a thick salve on your wounds, and one by one they all go\n"
    "away. You pay her what you owe, thank her, and walk back out into the\n"
    "forest.\n";
const std::string partial_heal_text =
    "The healer looks at your wounds and tends to the ones that hurt the most.\n"
    "She does as much as your gold can pay for, and not one bit more.\n"
    "You pay her, thank her, and walk back into the forest, feeling a little\n"
    "better than before.\n";
const std::string leave_text = "You decide you have no buisniess here, so you exit to the forest.\n\n";
const std::string not_valid = "Not a valid choice.\n\n";
const std::string no_gold = "You look in your purse, but there just isn't enough gold.\n\n";

class HealerTest : public GameTest {
protected:
    // Sets the four fields that the prices and the offers depend on.
    void set(std::int32_t level, std::int32_t hp, std::int32_t max_hp, std::int32_t gold) {
        game.level = level;
        game.hp = hp;
        game.max_hp = max_hp;
        game.gold = gold;
    }
};

// Builds one showing of the menu: the speech, the offers that apply, the fixed option 3, the gold
// and hp lines and the prompt. A refusal prints this whole block again.
std::string menu(const std::string& offers, std::int32_t gold, std::int32_t hp, std::int32_t max_hp) {
    return speech + offers + "3. Go back to the forest.\nCurrent gold: " + std::to_string(gold) +
           "\nCurrent hp: " + std::to_string(hp) + "/" + std::to_string(max_hp) + "\nYour choice: ";
}

// At level 10 with 20/50 hp and 35 gold, a full heal costs (50 − 20) × 10 = 300, more than the
// gold. So the partial heal is offered at 35 / 10 = 3 hp for 3 × 10 = 30 gold, leaving 23 hp and 5
// gold.
TEST_F(HealerTest, DescriptionRunsIntoTheSpeechAndAPartialHealKeepsTheRemainder) {
    set(10, 20, 50, 35);
    type("2");
    visit_healer();
    EXPECT_EQ(printed(),
              "\f" + description +
                  menu("1. Full heal(300 gold.)\n2. Heal what you can afford.(3hp, 30 gold.)\n", 35, 20, 50) + "\f" +
                  partial_heal_text);
    EXPECT_EQ(game.hp, 23);
    EXPECT_EQ(game.gold, 5);
    EXPECT_EQ(game.healer_flag, 0);
}

// Each wound costs one gold per level. A partial heal is offered only when gold is below the full
// price, and it buys gold / level hp, so 5 gold at level 10 buys none. With hp above the ceiling
// the price is (50 − 55) × 2 = −10, so gold rises from 10 to 20 while hp drops to 50.
TEST_F(HealerTest, HealsAndLeavesByThePriceOfTheLevel) {
    struct Case {
        const char* name;
        std::int32_t level, hp, max_hp, gold;
        std::string answer;
        std::string offers;
        std::string outcome;
        std::int32_t hp_after, gold_after;
    };
    const Case cases[] = {
        {"nothing to heal costs nothing", 3, 40, 40, 7, "1", "1. Full heal(0 gold.)\n", full_heal_text, 40, 7},
        {"gold exactly the cost", 1, 12, 20, 8, "1", "1. Full heal(8 gold.)\n", full_heal_text, 20, 0},
        {"each wound costs the level", 10, 45, 50, 100, "1", "1. Full heal(50 gold.)\n", full_heal_text, 50, 50},
        {"less gold than the level heals nothing", 10, 40, 50, 5, "2",
         "1. Full heal(100 gold.)\n2. Heal what you can afford.(0hp, 0 gold.)\n", partial_heal_text, 40, 5},
        {"partial heal at level 1 spends it all", 1, 3, 20, 9, "2",
         "1. Full heal(17 gold.)\n2. Heal what you can afford.(9hp, 9 gold.)\n", partial_heal_text, 12, 0},
        // Regeneration can leave hp above max_hp: the negative cost is paid out.
        {"hp above the ceiling", 2, 55, 50, 10, "1", "1. Full heal(-10 gold.)\n", full_heal_text, 50, 20},
        {"leaving changes nothing", 4, 10, 50, 1000, "3", "1. Full heal(160 gold.)\n", leave_text, 10, 1000},
        // Only an edited save holds a level below 1; the hut prices it as level 1.
        {"level 0 counts as 1", 0, 10, 20, 4, "2",
         "1. Full heal(10 gold.)\n2. Heal what you can afford.(4hp, 4 gold.)\n", partial_heal_text, 14, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(c.level, c.hp, c.max_hp, c.gold);
        type(c.answer);
        visit_healer();
        EXPECT_EQ(take_printed(), "\f" + description + menu(c.offers, c.gold, c.hp, c.max_hp) + "\f" + c.outcome);
        EXPECT_EQ(game.hp, c.hp_after);
        EXPECT_EQ(game.gold, c.gold_after);
        // The stored level is also left at 1 or more.
        EXPECT_GE(game.level, 1);
    }
}

// A refusal prints its message after a form feed, then the speech and menu again, and 3 then
// leaves with hp and gold untouched. game.choice starts at 1 so the letters case shows that
// letters are refused rather than taken as that earlier 1.
TEST_F(HealerTest, RefusalsKeepThePlayerInsideWithSpeechAndMenuBelow) {
    struct Case {
        const char* name;
        std::int32_t gold;
        std::string answer;
        std::string message;
    };
    // Level 2, 15/20 hp: a full heal costs 10 gold.
    const Case cases[] = {
        {"full heal too dear", 9, "1", no_gold},
        {"partial heal not offered", 10, "2", not_valid},
        {"zero", 50, "0", not_valid},
        {"four", 50, "4", not_valid},
        {"negative", 50, "-1", not_valid},
        {"letters count as no answer", 50, "x\n", not_valid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(2, 15, 20, c.gold);
        game.choice = 1;
        type(c.answer + " 3");
        visit_healer();
        // At 9 gold the partial heal appears, 9 / 2 = 4 hp for 8 gold. With 10 gold, equal to the
        // full price, only the full heal is listed, so 2 is refused.
        const std::string offers = c.gold < 10 ? "1. Full heal(10 gold.)\n2. Heal what you can afford.(4hp, 8 gold.)\n"
                                               : "1. Full heal(10 gold.)\n";
        const std::string turn = menu(offers, c.gold, 15, 20);
        EXPECT_EQ(take_printed(), "\f" + description + turn + "\f" + c.message + turn + "\f" + leave_text);
        EXPECT_EQ(game.hp, 15);
        EXPECT_EQ(game.gold, c.gold);
    }
}

// The description runs into the first line of the speech; the numbers of the menu can take 11
// characters each at the edges of 32 bits, and a refusal starts the speech on a line of its own.
TEST_F(HealerTest, EveryLineFitsTheConsole) {
    struct Case {
        const char* name;
        std::int32_t level, hp, max_hp, gold;
        std::string shown;  // a line that shows the case's widest numbers
    };
    // At level 21 with 102261126 hp over a ceiling of 0, the full price is −102261126 × 21 =
    // −2147483646. Gold at INT32_MIN is below that, so the partial heal shows INT32_MIN / 21,
    // truncated to −102261126 hp, for the same −2147483646 gold.
    const Case cases[] = {
        {"a new character", 1, 20, 20, 100, "Current hp: 20/20\n"},
        {"the widest prices, at the highest level", 21, 102261126, 0, INT32_MIN,
         "1. Full heal(-2147483646 gold.)\n2. Heal what you can afford.(-102261126hp, -2147483646 gold.)\n"},
        {"hp at both edges", 21, INT32_MIN, INT32_MAX, INT32_MIN, "Current hp: -2147483648/2147483647\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(c.level, c.hp, c.max_hp, c.gold);
        // 9 is refused, so the speech is printed again on a line of its own after the message, and
        // 3 then leaves.
        type("9 3");
        visit_healer();
        const std::string text = take_printed();
        EXPECT_NE(text.find(not_valid + speech), std::string::npos) << text;
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        // Each line wider than the console becomes its own failure, reporting its width and text.
        for (const WideLine& line : lines_wider_than(text)) ADD_FAILURE() << line.columns << " columns\n" << line.text;
    }
}

}  // namespace
}  // namespace kestrune::testing
