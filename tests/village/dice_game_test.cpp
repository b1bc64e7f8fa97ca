// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/game_test.hpp"
#include "village/pub_events.hpp"

namespace kestrune::testing {
namespace {

// The man's offer, printed once before the first play question; answers refused at that question
// do not repeat it.
const std::string rules =
    "A man sits down at your table and offers you a game of dice.\n"
    "\"Each of us tosses a die,\" he explains. \"Whoever throws a 1, 2 or 3 puts\n"
    "gold in the pot, and whoever throws a 6 takes the pot. A 4 or a 5 does\n"
    "nothing. Do you want to play?\"\n";

const std::string play_question = "1. Play\n2. Don't\nYour choice: ";

const std::string bet_request =
    "\f\"Good,\" the man says, rubbing his hands.\n"
    "\"How much gold shall we bet on each throw?\"\n"
    "Bet: \f";

const std::string bail_out = "\fYou decide not to play anymore, and the man leaves the table.\n";

// The menu printed before each throw, with the bet, the pot and the purse as they stand at that
// moment, so a round's changes show only in the next menu.
std::string round_menu(std::int32_t bet, std::int32_t pot, std::int32_t gold) {
    return "Bet: " + std::to_string(bet) + " gold\nGold in pot: " + std::to_string(pot) +
           "\nYour gold: " + std::to_string(gold) + "\n1. Throw a die\n2. Bail out\nYour choice: ";
}

// One round's two dice, the player's first; play() queues them in that order, round after round.
struct Throw {
    std::int32_t player;
    std::int32_t man;
};

// The dice game is event 1 of a drink at full drunkenness.
class DiceGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game.drunkenness = 100;
        // A chance roll of 1 out of 600 is below karma 0 plus drunkenness 100, so an event comes,
        // and a roll of 1 out of 7 picks the dice game.
        script_random({r_for_roll(1, 600), r_for_roll(1, 7)});
    }
    void play(const std::string& answers, const std::vector<Throw>& throws) {
        // Every round's dice are queued before the answers are typed, so the draws are consumed in
        // round order.
        for (const Throw& t : throws) script_random({r_for_roll(t.player, 6), r_for_roll(t.man, 6)});
        type(answers);
        pub_event();
    }
};

TEST_F(DiceGameTest, ThePotMovesRoundByRoundAndIsLostOnBailingOut) {
    // Answers: 1 plays, 10 is the bet, five 1s throw, 2 bails out. Round one: player 2 puts 10 in
    // (pot 10, gold 90), man 3 puts 10 (pot 20). Round two: player 6 takes 20 (gold 110), then man
    // 1 starts a new pot of 10. Round three: the man's 6 takes that 10.
    play("1 10 1 1 1 1 1 2", {{2, 3}, {6, 1}, {4, 6}, {6, 6}, {1, 5}});
    EXPECT_EQ(printed(), rules + play_question + bet_request + round_menu(10, 0, 100) +
                             "\fYou rolled a 2.\nYou put 10 gold in the pot. The pot is now 10 gold.\n"
                             "Your opponent rolled a 3.\nOpponent puts 10 gold in the pot. The pot is now 20 gold.\n" +
                             round_menu(10, 20, 90) +
                             // The man's throw after a won pot starts the pot anew.
                             "\fYou rolled a 6.\nYou won the pot! You got 20 gold.\n"
                             "Your opponent rolled a 1.\nOpponent puts 10 gold in the pot. The pot is now 10 gold.\n" +
                             round_menu(10, 10, 110) +
                             "\fYou rolled a 4.\nYour opponent rolled a 6.\nOpponent won the pot! Pot was 10 gold.\n" +
                             round_menu(10, 0, 110) +
                             "\fYou rolled a 6.\nYou won, but unfortunately the pot is empety.\n"
                             "Your opponent rolled a 6.\nOpponent won, but luckily the pot is empety.\n" +
                             round_menu(10, 0, 110) +
                             "\fYou rolled a 1.\nYou put 10 gold in the pot. The pot is now 10 gold.\n"
                             "Your opponent rolled a 5.\n" +
                             round_menu(10, 10, 100) + bail_out);
    // The last round's 10 gold stays in the pot when bailing out, so 110 falls back to 100, and
    // the pot is cleared.
    EXPECT_EQ(game.gold, 100);
    EXPECT_EQ(game.dice_pot, 0);
    // The die fields keep the last round's throws, 1 and 5.
    EXPECT_EQ(game.first_die, 1);
    EXPECT_EQ(game.second_die, 5);
}

// Only bets of a billion and more, which an edited save's gold allows, take the pot past 32 bits;
// a 6 then finds a pot that is neither above 0 nor empty, and takes nothing.
TEST_F(DiceGameTest, APotWrappedPastThirtyTwoBitsIsNeitherWonNorEmpty) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    // The purse at the largest 32-bit value lets the bet of 2^30 pass; the player throws only 4
    // and 5, so only the man's stakes go in.
    game.gold = 2147483647;
    // The man's 1 brings the pot to 1073741824 and his 2 adds the same again, 2147483648, which
    // wraps to the lowest 32-bit value; the third round's two 6s then take nothing.
    play("1 1073741824 1 1 1 2", {{4, 1}, {5, 2}, {6, 6}});
    const std::string text = printed();
    EXPECT_NE(text.find("Opponent puts 1073741824 gold in the pot. The pot is now -2147483648 gold.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(round_menu(1073741824, lowest, 2147483647) + "\fYou rolled a 6.\nYour opponent rolled a 6.\n" +
                        round_menu(1073741824, lowest, 2147483647) + bail_out),
              std::string::npos)
        << text;
    // The player never staked, so the purse is untouched; bailing out still clears the wrapped
    // pot.
    EXPECT_EQ(game.gold, 2147483647);
    EXPECT_EQ(game.dice_pot, 0);
}

TEST_F(DiceGameTest, TheManLeavesWithThePotWhenTheBetCannotBeCovered) {
    // Bet 60 from 100: the player's 2 puts 60 in (gold 40, pot 60), the man's 4 does nothing; the
    // next 1 finds 40 below the bet, so the man leaves and the pot is lost.
    play("1 60 1 1", {{2, 4}});
    const std::string text = printed();
    const std::string ending =
        round_menu(60, 60, 40) + "\fThe man, seeing that you can't afford to play anymore, leaves the table.\n";
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_EQ(game.gold, 40);
    EXPECT_EQ(game.dice_pot, 0);
}

// A bet equal to the whole purse is taken: 100 goes in, the purse is 0, and the next throw finds 0
// below the bet.
TEST_F(DiceGameTest, ABetOfTheWholePurseIsPlayed) {
    play("1 100 1 1", {{1, 4}});
    EXPECT_EQ(game.gold, 0);
    EXPECT_NE(printed().find("You put 100 gold in the pot."), std::string::npos);
    EXPECT_NE(printed().find("The man, seeing that you can't afford"), std::string::npos);
}

TEST_F(DiceGameTest, AZeroBetNeverMovesGold) {
    // A bet of 0 runs every branch: stakes of 0 leave the pot at 0, so each 6 meets an empty pot
    // and the purse stays 100.
    play("1 0 1 1 2", {{1, 6}, {6, 2}});
    EXPECT_EQ(printed(), rules + play_question + bet_request + round_menu(0, 0, 100) +
                             "\fYou rolled a 1.\nYou put 0 gold in the pot. The pot is now 0 gold.\n"
                             "Your opponent rolled a 6.\nOpponent won, but luckily the pot is empety.\n" +
                             round_menu(0, 0, 100) +
                             "\fYou rolled a 6.\nYou won, but unfortunately the pot is empety.\n"
                             "Your opponent rolled a 2.\nOpponent puts 0 gold in the pot. The pot is now 0 gold.\n" +
                             round_menu(0, 0, 100) + bail_out);
    EXPECT_EQ(game.gold, 100);
}

TEST_F(DiceGameTest, ANegativeBetIsAskedForAgain) {
    // -5 and the lowest 32-bit value are both refused with a repeat of the bet prompt; 7 is taken,
    // so any bet of 0 or more is played.
    play("1 -5 -2147483648 7 1 2", {{3, 4}});
    EXPECT_EQ(printed(), rules + play_question + bet_request + "Invalid input\nBet: \fInvalid input\nBet: \f" +
                             round_menu(7, 0, 100) +
                             "\fYou rolled a 3.\nYou put 7 gold in the pot. The pot is now 7 gold.\n"
                             "Your opponent rolled a 4.\n" +
                             round_menu(7, 7, 93) + bail_out);
    EXPECT_EQ(game.dice_bet, 7);
    EXPECT_EQ(game.gold, 93);
}

TEST_F(DiceGameTest, OtherAnswersAreRefusedBeforeAndDuringTheGame) {
    // 3 and -1 are refused at the play question, each time followed by a blank line and the
    // question; 1 plays, 10 is the bet, then 9 and the unreadable x are refused during the game,
    // where the round menu follows without a blank line.
    play("3 -1 1 10 9 x\n2", {});
    // The unreadable answer keeps the 9 and is refused again.
    EXPECT_EQ(printed(), rules + play_question + "\fInvalid input\n\n" + play_question + "\fInvalid input\n\n" +
                             play_question + bet_request + round_menu(10, 0, 100) + "\fInvalid input\n" +
                             round_menu(10, 0, 100) + "\fInvalid input\n" + round_menu(10, 0, 100) + bail_out);
    EXPECT_EQ(game.gold, 100);
}

TEST_F(DiceGameTest, DecliningLeavesThePurseAlone) {
    // Answering 2 ends the event before any bet is asked or any gold moves.
    play("2", {});
    EXPECT_EQ(printed(),
              rules + play_question + "\fYou choose not to play the man. You don't wanna lose your gold\n\n");
    EXPECT_EQ(game.gold, 100);
}

}  // namespace
}  // namespace kestrune::testing
