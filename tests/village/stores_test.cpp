// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "support/console_width.hpp"
#include "support/game_test.hpp"
#include "village/stores.hpp"
#include "village/village_menu.hpp"

namespace kestrune::testing {
namespace {

// The closing text of a visit where the player can pay but answers anything other than 1; tests
// compare it against the end of the output.
const std::string decline =
    "\fThough you have enough money, you decide to save it for better purposes.\n"
    "You walk out of the store to look for a better place to spend it.\n\n";

// One row per store, so that each test runs the same checks against both stores.
struct Store {
    const char* name;
    void (*visit)();
    // Read and written as game.*store.point, so one test body checks attack for the weapons store
    // and defense for the armor store.
    std::int32_t GameState::*point;  // what the store sells
    std::string offer_100;           // the new character's first visit, up to the question
    std::string purchase_100;        // buying that point
    std::string offer_300;           // the next visit, with 0 gold
};

// A new GameState has 100 gold and 2 in each point, so the first offer costs 100 and buying it
// leaves exactly 0 gold.
const Store stores[] = {
    {"weapons", visit_weapon_store, &GameState::attack,
     "\fYou walk into a store with a sign on the door that reads \"T. Ambry's weapons\".\n"
     "Looking around at the weapons, you see a sign on the counter: 'We\n"
     "will make your weapon better for only 100 gold pieces.\n"
     "You look in your purse.\n"
     "100 gold pieces, you can afford the upgrade.\n"
     "Current weapon level: 1\n"
     "Do it? 1=yes 2=no\n"
     "Your choice: ",
     "\fYou decide to upgrade your weapon. You place it and 100 gold\n"
     "on the counter. Tobin takes it. \"Alright lad, it will only take a minute.\"\n"
     "After a couple of minutes he hands it back to you, and it looks brand new.\n"
     "You walk out of the store happily.\n\n",
     "\fYou walk into a store with a sign on the door that reads \"T. Ambry's weapons\".\n"
     "Looking around at the weapons, you see a sign on the counter: 'We\n"
     "will make your weapon better for only 300 gold pieces.\n"
     "You look in your purse.\n"
     "0 gold pieces. It's not enough. Sadly, you walk out of the store.\n\n"},
    {"armor", visit_armor_store, &GameState::defense,
     "\fYou walk into a store with a sign on the door that reads \"R. Dunmore's armors\".\n"
     "A big, stout, bald man with a big head grins. \"I can attach more plates to your\n"
     "armor if you want, good sir.\" He says. \"It's only 100 gold pieces.\"\n"
     "You look in your purse. 100 gold pieces, you can afford the upgrade.\n"
     "Current armor level: 1\n"
     "Do it? 1=yes 2=no\n"
     "Your choice: ",
     "\fYou decide to get some more armor. You give Rolf 100 gold\n"
     "pieces and ask for more defense. \"Ok, good sir. It will only take a minute.\"\n"
     "After a couple of minutes he has added several plates of steel to your armor.\n"
     "You walk out of the store happily.\n\n",
     "\fYou walk into a store with a sign on the door that reads \"R. Dunmore's armors\".\n"
     "A big, stout, bald man with a big head grins. \"I can attach more plates to your\n"
     "armor if you want, good sir.\" He says. \"It's only 300 gold pieces.\"\n"
     "You look in your purse. 0 gold pieces. It's not enough.\n"
     "Sadly, you walk out of the store.\n\n"},
};

using StoreTest = GameTest;

TEST_F(StoreTest, NewCharacterBuysAPointForOneHundredAndIsThenAskedThreeHundred) {
    for (const Store& store : stores) {
        // Reset for each store, so that the armor run does not start with the weapons run's gold
        // and point.
        game = GameState{};
        // Both answers are queued before the first visit; only the first is read.
        type("1\n1\n");
        store.visit();
        EXPECT_EQ(take_printed(), store.offer_100 + store.purchase_100) << store.name;
        EXPECT_EQ(game.gold, 0) << store.name;
        EXPECT_EQ(game.*store.point, 3) << store.name;

        // Too poor now: no question is asked, so the second answer stays unread.
        store.visit();
        EXPECT_EQ(take_printed(), store.offer_300) << store.name;
        EXPECT_EQ(game.gold, 0) << store.name;
        EXPECT_EQ(game.*store.point, 3) << store.name;
        // choice still holds the 1 read by the first visit, which shows the second visit read no
        // answer.
        EXPECT_EQ(game.choice, 1) << store.name;
    }
    // After the loop, game holds the armor run's state; an attack still at its starting 2 shows
    // the armor store raised only defense.
    EXPECT_EQ(game.attack, 2) << "the armor store sold attack";
}

// The price is 100 + 200 per point bought, so point 3 costs 300: a purse of 300 pays and is left
// with 0, and 299 is refused and kept whole.
TEST_F(StoreTest, GoldEqualToThePriceIsEnoughAndOneLessIsNot) {
    struct Case {
        std::int32_t gold;
        bool buys;
    };
    for (const Store& store : stores) {
        for (const Case c : {Case{300, true}, Case{299, false}}) {
            game = GameState{};
            game.*store.point = 3;  // one point bought: the price is 300
            game.gold = c.gold;
            type("1\n");
            store.visit();
            const std::string text = take_printed();
            EXPECT_EQ(game.gold, c.buys ? 0 : c.gold) << store.name << " with " << c.gold;
            EXPECT_EQ(game.*store.point, c.buys ? 4 : 3) << store.name << " with " << c.gold;
            // A refusal is detected only by its "It's not enough." wording, which both stores
            // print.
            EXPECT_EQ(text.find("It's not enough.") == std::string::npos, c.buys) << store.name << ":\n" << text;
        }
    }
}

// Answering 2 declines, so only the printed price and level are checked; 1000 gold is enough for
// every case, so the question is always shown.
TEST_F(StoreTest, LevelUpsKeepThePriceAndRaiseTheShownLevel) {
    struct Case {
        std::int32_t level;
        std::int32_t point;  // two per level-up plus the points bought
        const char* price;
        const char* shown;
    };
    // The cases fit a price of 100 + 200 × (point − 2 × level) and a shown level of point − level,
    // e.g. level 3, point 7: 7 − 6 = 1 bought, so 300, and 7 − 3 = 4 shown.
    const Case cases[] = {
        {2, 4, " 100 gold", "level: 2\n"},
        {3, 7, " 300 gold", "level: 4\n"},
        {21, 42, " 100 gold", "level: 21\n"},
    };
    for (const Store& store : stores) {
        for (const Case& c : cases) {
            game = GameState{};
            game.level = c.level;
            game.*store.point = c.point;
            game.gold = 1000;
            type("2\n");
            store.visit();
            const std::string text = take_printed();
            EXPECT_NE(text.find(c.price), std::string::npos) << store.name << " at level " << c.level << ":\n" << text;
            EXPECT_NE(text.find(c.shown), std::string::npos) << store.name << " at level " << c.level << ":\n" << text;
        }
    }
}

// Attack and defense also rise without gold (the pub's potion, the gnome, the fairy), so the
// price of 100 + 200 per point gained climbs without end and wraps at 32 bits. At level 21
// (point 42 plus k gained) these are the dearest price a purse can pay and the widest of all, with
// the gold that buys them or falls short by the most; every line must still fit the console.
TEST_F(StoreTest, EveryLineFitsTheConsoleAtTheWidestPrices) {
    struct Case {
        const char* name;
        std::int32_t point;
        std::int32_t gold;
        const char* price;  // as printed before " gold"
    };
    // 42 + 10737417 gives 100 + 200 × 10737417 = 2147483500; one point more gives 2147483700,
    // which wraps to 2147483700 − 4294967296 = −2147483596.
    const Case cases[] = {
        {"the dearest price that gold can pay, paid", 42 + 10737417, INT32_MAX, " 2147483500 gold"},
        {"one point more wraps to the widest, paid", 42 + 10737418, -1, " -2147483596 gold"},
        {"the widest price, and the poorest purse", 42 + 10737418, INT32_MIN, " -2147483596 gold"},
    };
    for (const Store& store : stores) {
        for (const Case& c : cases) {
            game = GameState{};
            game.level = 21;
            game.*store.point = c.point;
            game.gold = c.gold;
            type("1\n");
            store.visit();
            const std::string text = take_printed();
            EXPECT_NE(text.find(c.price), std::string::npos) << store.name << ", " << c.name << ":\n" << text;
            // Each line that lines_wider_than reports as too wide becomes its own failure, with
            // its width and text.
            for (const WideLine& line : lines_wider_than(text)) {
                ADD_FAILURE() << store.name << ", " << c.name << ": " << line.columns << " columns\n" << line.text;
            }
        }
    }
}

TEST_F(StoreTest, AnyAnswerButOneDeclinesAndChangesNothing) {
    // The last answer was 1: an unreadable one must not count as yes again.
    for (const char* answer : {"2\n", "x\n", "0\n", "-1\n", "11\n"}) {
        for (const Store& store : stores) {
            game = GameState{};
            // Start from a remembered choice of 1, so that an answer kept from before would
            // wrongly buy.
            game.choice = 1;
            type(answer);
            store.visit();
            const std::string text = take_printed();
            // The decline text must close the output, right after the offer.
            EXPECT_EQ(text.substr(text.size() - decline.size()), decline) << store.name << " answered " << answer;
            // 100 gold and point 2 are the new character's values, unchanged by declining.
            EXPECT_EQ(game.gold, 100) << store.name << " answered " << answer;
            EXPECT_EQ(game.*store.point, 2) << store.name << " answered " << answer;
        }
    }
}

TEST_F(StoreTest, TheVillageMenuFollowsRightUnderTheStore) {
    // The answers visit the weapons store and decline, visit the armor store and buy, show the
    // stats, then leave with 7; defense 3 in the stats is the armor bought.
    type("2 2 3 1 6 7");
    village_loop();
    const std::string text = printed();
    EXPECT_NE(text.find(decline + "You are standing in a small village"), std::string::npos) << text;
    EXPECT_NE(text.find("You walk out of the store happily.\n\nYou are standing in a small village"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Attack: 2\nDefense: 3\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestrune::testing
