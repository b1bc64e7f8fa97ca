// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "hints/hints.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

using HintTest = GameTest;

TEST_F(HintTest, PrintsTheRolledHintAsSpokenWordsAndKeepsItsNumber) {
    // The hints in the order of rolls 1 to 10, each printed in quotes, broken over lines where
    // long, and followed by a blank line.
    const char* expected[] = {
        "\"Karma affects many aspects of your character, such as mana\nregeneration and luck.\"\n\n",
        "\"Your character has many stats. Some you can see, some you\ncan't.\"\n\n",
        "\"Be good to others and you will be rewarded.\"\n\n",
        "\"Try to beat all the people at the arena.\"\n\n",
        "\"There is a maximum level.\"\n\n",
        "\"Lots of stuff happen at the inn. Try taking a few beers.\"\n\n",
        "\"Don't underestimate spellcasting.\"\n\n",
        "\"Choose your spells wisely. Mana will regenerate slowly in battle,\nbut there is no other way to "
        "regain it. Make sure you have mana when\na powerful enemy attacks.\"\n\n",
        "\"As your weapon and armor gets better and better, they become more\nexpensive to upgrade. I wonder "
        "if there's a way to get a discount...\"\n\n",
        "\"You like the waitress at the inn? Why not make a move at her?\"\n\n",
    };
    // Each number from 1 to 10 is scripted as the roll out of 10, so give_hint must print
    // expected[number - 1]; for example, number 3 prints the hint about being good to others.
    for (std::int32_t number = 1; number <= 10; ++number) {
        script_random({r_for_roll(number, 10)});
        give_hint();
        EXPECT_EQ(take_printed(), expected[number - 1]) << "hint " << number;
        // The roll give_hint made stays in game.roll, so the chosen hint's number can still be
        // read afterwards.
        EXPECT_EQ(game.roll, number);
    }
}

}  // namespace
}  // namespace kestrune::testing
