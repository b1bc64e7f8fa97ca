// SPDX-License-Identifier: MIT
// The forest events: each one's effect on the character, the gnome's offer and the beggar.
#include "forest/forest_events.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

// Fixture whose run_event scripts a single generator value, chosen with r_for_roll so that the
// roll out of 7 comes out as `number`, and then runs forest_event. Tests that need further draws,
// such as the box and the note, script them themselves and call forest_event directly.
class ForestEventTest : public GameTest {
protected:
    void run_event(std::int32_t number) {
        script_random({r_for_roll(number, 7)});
        forest_event();
    }
};

// Counts occurrences by restarting the search one character past each hit, so overlapping
// occurrences each count. The gnome and beggar tests use it to count offers and line breaks.
std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t found = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++found;
    return found;
}

// Every case starts from the same character, so each effect reads as a difference. The old man
// adds 1 to mp and max_mp (1/5 to 2/6). The fairy adds 1 to defense, hp and max_hp and 5 to karma
// (98 to 103). The fountain raises both ceilings by 1 and fills mp and hp to them.
TEST_F(ForestEventTest, SimpleEventsChangeTheCharacter) {
    struct Case {
        const char* name;
        std::int32_t number;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"old man teaches magic", 3,
         [] {
             EXPECT_EQ(game.mp, 2);
             EXPECT_EQ(game.max_mp, 6);
         }},
        // The fairy may leave karma above 100 until the forest caps it.
        {"fairy", 4,
         [] {
             EXPECT_EQ(game.defense, 5);
             EXPECT_EQ(game.karma, 103);
             EXPECT_EQ(game.hp, 8);
             EXPECT_EQ(game.max_hp, 31);
         }},
        {"fountain fills both to the raised ceilings", 6,
         [] {
             EXPECT_EQ(game.max_mp, 6);
             EXPECT_EQ(game.mp, 6);
             EXPECT_EQ(game.max_hp, 31);
             EXPECT_EQ(game.hp, 31);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game = GameState{};
        game.mp = 1;
        game.max_mp = 5;
        game.hp = 7;
        game.max_hp = 30;
        game.defense = 4;
        game.karma = 98;
        run_event(c.number);
        c.check();
        // The event number is left behind in game.choice.
        EXPECT_EQ(game.choice, c.number);
        // Events 3 to 7 clear a second time, on top of the clear that every event starts with.
        EXPECT_EQ(take_printed().rfind("\f\fSomething special!\n", 0), 0u);
    }
}

// The box adds 100 rolls of 1 to the level to a base of 100. A draw of 0 rolls 1 at any level, and
// 32767 rolls 5 at level 5, so the amounts are 100 + 100 × 1 = 200 and 100 + 100 × 5 = 600. The
// amount also lands in game.damage, and karma falls by 10.
TEST_F(ForestEventTest, BoxHoldsOneHundredPlusOneRollOfTheLevelPerDraw) {
    struct Case {
        std::int32_t level;
        std::int32_t r;  // the same generator value for all 100 draws
        std::int32_t amount;
    };
    // At level 1 every roll is 1, whatever the generator gives.
    for (const Case c : {Case{1, 0, 200}, Case{1, 32767, 200}, Case{5, 0, 200}, Case{5, 32767, 600}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", r " << c.r);
        game.level = c.level;
        game.gold = 100;
        game.karma = 0;
        // Event 1, the box, then the hundred draws for its gold.
        script_random({r_for_roll(1, 7)});
        for (int draw = 0; draw < 100; ++draw) script_random({c.r});
        forest_event();
        // Unlike events 3 to 7, the box clears the screen only once.
        EXPECT_EQ(take_printed(),
                  "\fSomething special!\n"
                  "Looking for something to kill you suddenly stumble upon a little box, inside\n"
                  "it you find " +
                      std::to_string(c.amount) + " gold pieces. Happily you take them for yourself.\n\n");
        EXPECT_EQ(game.gold, 100 + c.amount);
        EXPECT_EQ(game.damage, c.amount);
        EXPECT_EQ(game.karma, -10);
    }
}

// One showing of the gnome's offer, without the form feeds before it; counting it in the output
// tells how often the menu was shown.
const std::string gnome_offer =
    "Something special!\n"
    "Something moves in the bushes. You raise your weapon, but out steps a little\n"
    "gnome. \"Please spare my life!\" he cries. \"If you let me go, you can have\n"
    "my weapon for only 200 gold pieces.\"\n"
    "1. Buy his weapon\n"
    "2. Kill him and take it\n"
    "3. Walk away\n"
    "Your choice: ";

// The price is 200, and gold equal to it is enough. Buying or killing raises attack from 2 to 3.
// Buying or walking away adds 1 to karma (10 to 11), while killing takes 25 (10 to -15). Every
// refused or invalid answer shows the offer again, so the last case sees five offers.
// forest_event_flag ends at 0 in every case.
TEST_F(ForestEventTest, GnomeSellsKillsOrIsLeftAlone) {
    struct Case {
        const char* name;
        std::int32_t gold;
        std::string answers;
        std::string last_message;
        std::int32_t offers;  // how often the offer was made
        std::int32_t attack, gold_after, karma;
    };
    const std::string bought = "You give the gnome the 200 he asked for, and you get his weapon.\n\n";
    const std::string killed =
        "You feel a little bad about killing an innocent being, but you got yourself\n"
        "a good weapon out of it, so you don't really care.\n";
    const std::string walked = "You simply walk away.\n\n";
    const Case cases[] = {
        {"buys with exactly 200", 200, "1", bought, 1, 3, 0, 11},
        {"199 is refused, then walks away", 199, "1 3", walked, 2, 2, 199, 11},
        {"kills him", 50, "2", killed, 1, 3, 50, -15},
        {"walks away", 50, "3", walked, 1, 2, 50, 11},
        // Letters are no answer: they must not repeat the event number 2 and kill him.
        {"invalid answers, then buys", 500, "0 4\nx\n-2 1", bought, 5, 3, 300, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game = GameState{};
        game.gold = c.gold;
        game.karma = 10;
        type(c.answers);
        run_event(2);
        const std::string text = take_printed();
        EXPECT_EQ(count(text, gnome_offer), static_cast<std::size_t>(c.offers));
        EXPECT_EQ(text.rfind("\f\f" + gnome_offer, 0), 0u);
        // The last message follows a single form feed, hence the one extra character taken from
        // the end.
        EXPECT_EQ(text.substr(text.size() - c.last_message.size() - 1), "\f" + c.last_message);
        EXPECT_EQ(game.attack, c.attack);
        EXPECT_EQ(game.gold, c.gold_after);
        EXPECT_EQ(game.karma, c.karma);
        EXPECT_EQ(game.forest_event_flag, 0);
    }
}

// Each answer's message follows its own form feed. Every refused or invalid answer is followed by
// a fresh offer after another form feed, until 3 walks away.
TEST_F(ForestEventTest, RefusedPurchaseAndInvalidAnswerAreWipedByTheNextOffer) {
    game.gold = 100;
    type("1 9 3");
    run_event(2);
    EXPECT_EQ(printed(), "\f\f" + gnome_offer + "\f" +
                             "You were gonna buy his weapon, but you don't have enough gold pieces.\n\n" + "\f" +
                             gnome_offer + "\fInvalid input.\n\n\f" + gnome_offer + "\fYou simply walk away.\n\n");
}

// A beggar helped earlier pays 10000 gold once, adds 1 to karma and clears beggar_helped. Later
// meetings, with the flag clear, halve the gold by integer division, 10101 to 5050 to 2525 to
// 1262, and leave karma at 6.
TEST_F(ForestEventTest, BeggarPaysBackTheGoodDeedOnceThenRobs) {
    game.beggar_helped = 1;
    game.gold = 101;
    game.karma = 5;
    run_event(5);
    EXPECT_EQ(take_printed(),
              "\f\fSomething special!\n"
              "On your way through the forest you meet a stout warrior. He stops, looks\n"
              "at you and smiles. \"Don't you remember me? I am the old beggar you gave a\n"
              "hundred gold pieces in the pub. With your gold I got back on my feet, and\n"
              "now I am a wealthy and respected man.\"\n"
              "To thank you he gives you a little box, and inside it you find several\n"
              "gems.\n"
              "You go back to town and sell off the gems for 10000 gold pieces!\n\n");
    EXPECT_EQ(game.gold, 10101);
    EXPECT_EQ(game.karma, 6);
    EXPECT_EQ(game.beggar_helped, 0);

    for (std::int32_t gold_after : {5050, 2525, 1262}) {
        run_event(5);
        const std::string text = take_printed();
        // "Something special!" and the four lines of the theft, with no empty line after them.
        EXPECT_EQ(count(text, "\n"), 5u);
        EXPECT_NE(text.find("the dense forest"), std::string::npos);
        EXPECT_EQ(game.gold, gold_after);
        EXPECT_EQ(game.karma, 6);
    }
}

// The second draw picks hint 3 of 10, which is kept in game.roll, while game.choice keeps the
// event number 7.
TEST_F(ForestEventTest, NoteCarriesOneHintWordForWord) {
    script_random({r_for_roll(7, 7), r_for_roll(3, 10)});
    forest_event();
    EXPECT_EQ(printed(),
              "\f\fSomething special!\n"
              "Walking in the forest you find a little note lying on the ground.\n"
              "\"Be good to others and you will be rewarded.\"\n\n");
    EXPECT_EQ(game.roll, 3);
    EXPECT_EQ(game.choice, 7);
}

}  // namespace
}  // namespace kestrune::testing
