// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/game_test.hpp"
#include "village/pub_events.hpp"

namespace kestrune::testing {
namespace {

// Event 4: it asks nothing and takes one hp.
const std::string trip =
    "You accedentally trip over the waitress and hurt your head on the floor.\n"
    "Lost 1 hp.\n\n";

const std::string beggar_request =
    "A beggar comes yo your table and asks for one hundred gold pieces.\n"
    "\"With one hundred gold pieces I could buy a sword,\" he says, \"and then I\n"
    "could make my own living, fighting monsters in the forest like you.\"\n"
    "Give him the money? 1=yes 2=no\n"
    "Your choice: ";

const std::string potion_offer =
    "A man in a dark cloak comes to your table and sits down beside you.\n"
    "\"Psst, I have something for you,\" he whispers, and shows you a small bottle.\n"
    "\"I just came by this potion. Don't ask me how. It will make you a better\n"
    "fighter, I promise you that. And it's yours for only 2000 gold.\"\n"
    "He looks around nervously while he waits for your answer.\n";

const std::string potion_question = "1. Pay him.\n2. Don't\nYour choice: ";

// Events run at full drunkenness, so that the lowest chance roll always brings one.
class PubEventTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game.drunkenness = 100;
    }
    // A chance roll of 1 out of 600 is below karma plus drunkenness for any karma of -98 or more
    // at drunkenness 100; the second draw picks the event out of 7.
    void start_event(std::int32_t number) { script_random({r_for_roll(1, 600), r_for_roll(number, 7)}); }
};

TEST_F(PubEventTest, AnEventNeedsAChanceRollBelowKarmaPlusDrunkenness) {
    // An event comes exactly when the roll is below karma plus drunkenness: at karma 0,
    // drunkenness 10, roll 9 is below 10 and brings one, roll 10 does not.
    struct Case {
        std::int32_t karma;
        std::int32_t drunkenness;
        std::int32_t roll;
        bool happens;
    };
    const Case cases[] = {
        {0, 10, 9, true},         {0, 10, 10, false},  // the first ale: 9 in 600
        {0, 20, 19, true},        {0, 20, 20, false},  // the first wine: 19 in 600
        {100, 100, 199, true},    {100, 100, 200, false}, {250, 0, 249, true},
        {250, 0, 250, false},  // the pub takes karma above 100 as it is
        {0, 1, 1, false},         {1, 0, 1, false},       {0, 0, 1, false},
        {-1000, 100, 600, false}, {-90, 100, 9, true},    {700, 0, 600, true},
    };
    for (const Case& c : cases) {
        game = GameState{};
        game.karma = c.karma;
        game.drunkenness = c.drunkenness;
        script_random({r_for_roll(c.roll, 600)});
        // An event number is drawn only after a chance roll that succeeds, so the trip's 4 is
        // queued only then.
        if (c.happens) script_random({r_for_roll(4, 7)});
        pub_event();
        EXPECT_EQ(take_printed(), c.happens ? trip : "")
            << "karma " << c.karma << ", drunkenness " << c.drunkenness << ", roll " << c.roll;
        // The trip takes 1 of a new character's 20 hp.
        EXPECT_EQ(game.hp, c.happens ? 19 : 20);
        // The chance roll stays in game.roll whether or not an event comes.
        EXPECT_EQ(game.roll, c.roll);
    }
}

TEST_F(PubEventTest, TheTripCostsOneHealthEvenTheLast) {
    // The trip is applied even at 0 hp, taking it to -1.
    game.hp = 0;
    start_event(4);
    pub_event();
    EXPECT_EQ(printed(), trip);
    EXPECT_EQ(game.hp, -1);
    // game.choice keeps the drawn event number.
    EXPECT_EQ(game.choice, 4);
}

TEST_F(PubEventTest, DroppedGoldIsOneHundredPlusTwoHundredDrawsUpToTheLevel) {
    struct Case {
        std::int32_t level;
        std::int32_t low_draw;   // taken by the even draws
        std::int32_t high_draw;  // taken by the odd ones
        std::int32_t amount;
    };
    // Amount is 100 plus 100 times low_draw plus 100 times high_draw: level 5 with draws 1 and 2
    // gives 100 + 100 + 200 = 400; level 20 at its top gives 100 + 4000 = 4100.
    const Case cases[] = {{1, 0, 0, 100}, {3, 3, 3, 700}, {3, 0, 3, 400}, {20, 20, 20, 4100}, {5, 1, 2, 400}};
    for (const Case& c : cases) {
        game = GameState{};
        game.drunkenness = 100;
        game.level = c.level;
        game.gold = 30;
        game.karma = 5;
        start_event(3);
        // Two hundred draws are queued, the even ones low_draw and the odd ones high_draw, each
        // out of 1 to the level.
        for (int draw = 0; draw < 200; ++draw)
            script_random({r_for_upto(draw % 2 == 0 ? c.low_draw : c.high_draw, c.level)});
        pub_event();
        EXPECT_EQ(take_printed(),
                  "You notice someone drop some gold on the floor and you quickly pick it up\nyou are " +
                      std::to_string(c.amount) + " gold richer.\n\n")
            << "level " << c.level;
        EXPECT_EQ(game.gold, 30 + c.amount) << "level " << c.level;
        // game.damage is left holding the picked-up amount.
        EXPECT_EQ(game.damage, c.amount) << "level " << c.level;
        // Keeping the gold costs 10 karma: 5 becomes -5.
        EXPECT_EQ(game.karma, -5) << "level " << c.level;
    }
}

TEST_F(PubEventTest, TheLadyHalvesThePurseDownwardAndTeaches) {
    struct Case {
        std::int32_t gold;
        std::int32_t gold_after;
    };
    // The purse is halved rounding down: 101 and 100 both give 50, 1 gives 0.
    for (const Case c : {Case{101, 50}, Case{100, 50}, Case{1, 0}, Case{0, 0}}) {
        game = GameState{};
        game.drunkenness = 100;
        game.gold = c.gold;
        game.experience = 40;
        start_event(6);
        pub_event();
        const std::string text = take_printed();
        // Seven lines with no blank line between or after them, unlike the other events.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7) << text;
        EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
        EXPECT_EQ(game.gold, c.gold_after) << c.gold;
        // The lesson adds 1000 experience whatever the purse: 40 becomes 1040.
        EXPECT_EQ(game.experience, 1040) << c.gold;
    }
}

TEST_F(PubEventTest, OverheardTalkLeadsToAHint) {
    start_event(7);
    // After event 7, a roll of 5 out of 10 picks the hint that is overheard.
    script_random({r_for_roll(5, 10)});
    pub_event();
    EXPECT_EQ(printed(),
              "You overhear some people talking at the table next to yours.\n\"There is a maximum level.\"\n\n");
    EXPECT_EQ(game.roll, 5);
}

TEST_F(PubEventTest, TheBeggarIsGivenAHundredOrTheWholePurse) {
    struct Case {
        std::int32_t gold;
        std::int32_t gold_after;
        std::string gift;  // the line that says what he was given
    };
    const std::string full = "You find his cause honourable and give him the one hundred gold pieces.\n";
    // He is given 100 when the purse holds at least that, else the whole purse; a purse of -7 is
    // shown as 0 given and stays -7.
    const Case cases[] = {
        {250, 150, full},
        {100, 0, full},
        {99, 0, "You find his cause honourable and give him all you have: 99 gold.\n"},
        {0, 0, "You find his cause honourable and give him all you have: 0 gold.\n"},
        {-7, -7, "You find his cause honourable and give him all you have: 0 gold.\n"},
    };
    for (const Case& c : cases) {
        game = GameState{};
        game.drunkenness = 100;
        game.gold = c.gold;
        game.karma = 12;
        start_event(5);
        type("1");
        pub_event();
        EXPECT_EQ(take_printed(),
                  beggar_request + "\f" + c.gift + "He thanks you many times and hurries out of the inn.\n")
            << c.gold;
        EXPECT_EQ(game.gold, c.gold_after) << c.gold;
        EXPECT_EQ(game.beggar_helped, 1) << c.gold;
        // Giving adds 5 karma, 12 becoming 17, and sets the beggar_helped flag.
        EXPECT_EQ(game.karma, 17) << c.gold;
    }
}

TEST_F(PubEventTest, RefusingTheBeggarAlsoEarnsKarmaAndOtherAnswersRepeatHisRequest) {
    game.gold = 250;
    game.karma = -3;
    start_event(5);
    // 0, 3 and the unreadable x are each refused with the whole request again; 2 refuses him.
    type("0 3 x\n2");
    pub_event();
    const std::string again = "\fInvalid input\n\n" + beggar_request;
    EXPECT_EQ(printed(), beggar_request + again + again + again +
                             "\fYou are kind, but you are not a fool.\n"
                             "He would only spend your gold on beer and women.\n");
    EXPECT_EQ(game.gold, 250);
    EXPECT_EQ(game.beggar_helped, 0);
    // Refusing adds the same 5 karma as giving: -3 becomes 2, and no gold moves.
    EXPECT_EQ(game.karma, 2);
}

TEST_F(PubEventTest, ThePotionGrantsOneOfFourGainsAndCostsAllKarma) {
    struct Case {
        const char* message;
        std::int32_t attack, defense, hp, max_hp, mp, max_mp, experience;
    };
    // Per row: 1 adds one attack; 2 adds one defense, max hp and hp; 3 raises max hp by 3 and
    // fills hp to it; 4 raises max mp by one, fills mp and adds 250 experience.
    const Case rows[] = {
        {"You feel stronger.\n\n", 6, 4, 10, 20, 0, 2, 5},
        {"Your skin hardens.\n\n", 5, 5, 11, 21, 0, 2, 5},
        {"You feel blessed.\n\n", 5, 4, 23, 23, 0, 2, 5},
        {"you feel smart.\n\n", 5, 4, 10, 20, 3, 3, 255},
    };
    for (std::int32_t row = 1; row <= 4; ++row) {
        const Case& c = rows[row - 1];
        game = GameState{};
        game.drunkenness = 100;
        game.attack = 5;
        game.defense = 4;
        game.hp = 10;
        game.max_mp = 2;
        game.experience = 5;
        game.gold = 2000;
        game.karma = 80;
        start_event(2);
        // After the event number, a roll out of 4 picks the gain, and that roll stays in
        // game.roll.
        script_random({r_for_roll(row, 4)});
        type("1");
        pub_event();
        EXPECT_EQ(take_printed(), potion_offer + potion_question +
                                      "\fYou give the man 2000 gold pieces and you get the potion.\n"
                                      "The man thanks you and hurries out of the inn.\n"
                                      "You drink the potion.\n" +
                                      c.message)
            << "row " << row;
        EXPECT_EQ(game.gold, 0) << "row " << row;
        // Paying the 2000 gold sets karma to 0 from 80.
        EXPECT_EQ(game.karma, 0) << "row " << row;
        EXPECT_EQ(game.roll, row);
        EXPECT_EQ(game.attack, c.attack) << "row " << row;
        EXPECT_EQ(game.defense, c.defense) << "row " << row;
        EXPECT_EQ(game.hp, c.hp) << "row " << row;
        EXPECT_EQ(game.max_hp, c.max_hp) << "row " << row;
        EXPECT_EQ(game.mp, c.mp) << "row " << row;
        EXPECT_EQ(game.max_mp, c.max_mp) << "row " << row;
        EXPECT_EQ(game.experience, c.experience) << "row " << row;
    }
}

TEST_F(PubEventTest, ThePotionUnpaidOrRefused) {
    struct Case {
        const char* answers;
        std::int32_t karma;
        std::int32_t karma_after;
        std::string reply;
    };
    const std::string too_poor =
        "\fThe man sees that you can't afford the potion.\n"
        "He puts the bottle back under his cloak and walks away.\n";
    const std::string refusal =
        "\fYou want no part in his crime, and you tell him so.\n"
        "You send the man away, and he leaves the inn in a hurry.\n";
    // With 1999 gold, one short of the price, paying still costs all karma, from 80 or from -30,
    // though the purse is untouched; refusing adds 10 karma; other answers repeat the question.
    const Case cases[] = {
        {"1", 80, 0, too_poor},
        {"1", -30, 0, too_poor},
        {"2", 80, 90, refusal},
        {"0 7\n2", 80, 90, "\fInvalid input\n\n" + potion_question + "\fInvalid input\n\n" + potion_question + refusal},
    };
    for (const Case& c : cases) {
        game = GameState{};
        game.drunkenness = 100;
        game.gold = 1999;
        game.karma = c.karma;
        start_event(2);
        type(c.answers);
        pub_event();
        EXPECT_EQ(take_printed(), potion_offer + potion_question + c.reply) << c.answers << " at karma " << c.karma;
        EXPECT_EQ(game.gold, 1999) << c.answers;
        EXPECT_EQ(game.karma, c.karma_after) << c.answers << " at karma " << c.karma;
        // No gain is given in any of these cases: attack stays at a new character's 2.
        EXPECT_EQ(game.attack, 2) << c.answers;
    }
}

}  // namespace
}  // namespace kestrune::testing
