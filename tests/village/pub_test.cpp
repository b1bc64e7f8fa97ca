// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "support/game_test.hpp"
#include "village/pub.hpp"

namespace kestrune::testing {
namespace {

// Printed on each entry, before the first menu.
const std::string arrival =
    "\fYou enter the inn. It is loud in here, and a woman is singing on the stage.\n"
    "You sit down at the only free table you can find.\n"
    "A waitress walks up to your table.\n";

const std::string her_name =
    "\fThe waitress smiles at you. \"My name is Maren,\" she says. \"Maren Lockley.\"\n"
    "You stare at her until she asks, teasing: \"Do you want a drink, or will you\n"
    "just go on staring at me?\"\n"
    "Embarrassed, you look away.\n";

const std::string departure =
    "\fYou are done with the bar for now, and you go outside.\n"
    "The daylight strikes you as you step out of the door.\n"
    "You had not noticed how dark it was in the inn.\n";

const std::string ale =
    "\fYou order a pint of ale.\n"
    "The waitress comes back with a big glass of ale and puts it on your table.\n"
    "You drink up your ale.\n"
    "The waitress sees that your glass is empty and comes back to your table.\n";

const std::string wine =
    "\fYou order a glass of wine.\n"
    "The waitress comes back with a neat little glass of wine.\n"
    "You drink up your wine.\n"
    "The waitress sees that your glass is empty and comes back to your table.\n";

// The pub menu, showing the purse as it stands after the last choice.
std::string menu(std::int32_t gold) {
    return "1. Ask the waitress' what her name is.\n"
           "2. Order a pint of ale(50 gold).\n"
           "3. Order a glass of wine(100 gold).\n"
           "4. Exit the bar.\n"
           "Current gold: " +
           std::to_string(gold) + "\nYour choice: ";
}

// A chance roll of 600 is never below karma 0 plus drunkenness 100 at most: no event.
std::int32_t no_event() { return r_for_roll(600, 600); }

using PubTest = GameTest;

TEST_F(PubTest, AskingHerNameAgainAndAgainChangesNothing) {
    // Asking her name three times leaves the purse and drunkenness at 0 change; 4 leaves.
    type("1 1 1 4");
    enter_pub();
    EXPECT_EQ(printed(),
              arrival + menu(100) + her_name + menu(100) + her_name + menu(100) + her_name + menu(100) + departure);
    EXPECT_EQ(game.gold, 100);
    EXPECT_EQ(game.drunkenness, 0);
    // A visit ends with scene_flag set to 1.
    EXPECT_EQ(game.scene_flag, 1);
}

TEST_F(PubTest, ADrinkIsServedOnlyWhenThePurseHoldsItsPrice) {
    struct Case {
        const char* answers;
        std::int32_t gold;
        std::string shown;  // what the order printed
        std::int32_t gold_after;
    };
    // The purse must hold at least the price: 50 buys an ale and 49 does not; 100 buys a wine and
    // 99 does not.
    const Case cases[] = {
        {"2 4", 50, ale, 0},
        {"2 4", 49, "\fAs you open your purse to pay, you realize you can't afford an ale.\n", 49},
        {"3 4", 100, wine, 0},
        {"3 4", 99, "\fAs you open your purse to pay, you realize you can't afford a glass of wine.\n", 99},
    };
    for (const Case& c : cases) {
        game = GameState{};
        game.gold = c.gold;
        // One chance roll is queued for a served drink; a roll of 600 brings no event.
        script_random({no_event()});
        type(c.answers);
        enter_pub();
        EXPECT_EQ(take_printed(), arrival + menu(c.gold) + c.shown + menu(c.gold_after) + departure)
            << c.answers << " with " << c.gold;
        EXPECT_EQ(game.gold, c.gold_after) << c.answers << " with " << c.gold;
        // A refused drink tries no event, so its chance roll stays unused.
        EXPECT_EQ(scripted_random_used_up(), c.gold_after == 0) << c.answers << " with " << c.gold;
        // The unused roll of a refused drink is cleared so it cannot feed the next case.
        clear_scripted_random();
    }
}

TEST_F(PubTest, DrunkennessStopsAtOneHundred) {
    struct Case {
        const char* drink;
        std::string text;
        // Ale adds 10 drunkenness, so ten reach 100; wine adds 20, so five do.
        int to_the_cap;  // drinks that reach 100
    };
    for (const Case& c : {Case{"2 ", ale, 10}, Case{"3 ", wine, 5}}) {
        game = GameState{};
        game.gold = 10000;
        std::string answers;
        // Each drink before the cap gets a roll that brings no event.
        for (int drink = 1; drink < c.to_the_cap; ++drink) {
            script_random({no_event()});
            answers += c.drink;
        }
        // At the cap a roll of 99 brings an event (the trip) and a roll of 100 none.
        script_random({r_for_roll(99, 600), r_for_roll(4, 7), r_for_roll(100, 600)});
        // The drink that reaches 100 gets a roll of 99, below 100, and trips; one drink more gets
        // a roll of 100, which would be an event if drunkenness had gone to 110.
        type(answers + c.drink + c.drink + "4");
        enter_pub();
        // Only the single trip at the cap cost health: 20 becomes 19.
        EXPECT_EQ(game.hp, 19) << c.drink;
        const std::string last_drink_onward = c.text + menu(game.gold) + departure;
        const std::string text = printed();
        EXPECT_EQ(text.substr(text.size() - last_drink_onward.size()), last_drink_onward) << c.drink;
        // Leaving the pub puts drunkenness back to 0.
        EXPECT_EQ(game.drunkenness, 0) << c.drink;
        take_printed();
    }
}

TEST_F(PubTest, LeavingSobersUpSoTheNextVisitStartsAtZero) {
    // After one ale of a fresh visit a roll of 10 is no event; it would be one at drunkenness 20.
    script_random({no_event(), r_for_roll(10, 600)});
    // Each visit orders one ale and leaves, so the second starts with 50 gold and ends with 0.
    type("2 4 2 4");
    enter_pub();
    enter_pub();
    EXPECT_EQ(printed(),
              arrival + menu(100) + ale + menu(50) + departure + arrival + menu(50) + ale + menu(0) + departure);
    EXPECT_EQ(game.drunkenness, 0);
}

TEST_F(PubTest, NumbersOffTheMenuAreRefused) {
    // The village's answer was 4; entering clears it, so an unreadable answer is no choice at all.
    game.choice = 4;
    // x, 0, 5 and -1 are each refused with the menu again, four refusals in all, and 4 leaves.
    type("x\n0 5 -1 4");
    enter_pub();
    const std::string refusal = "\fNot a valid choice.\n\n" + menu(100);
    EXPECT_EQ(printed(), arrival + menu(100) + refusal + refusal + refusal + refusal + departure);
}

}  // namespace
}  // namespace kestrune::testing
