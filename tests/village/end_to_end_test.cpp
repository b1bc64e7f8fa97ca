// SPDX-License-Identifier: MIT
// The stores and the pub through the built executable, with answers piped in. A drink's event
// hangs on the clock's seed, so the runs that drink use a character whose karma rules events out.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "support/run_binary.hpp"
#include "support/screens.hpp"

namespace kestrune::testing {
namespace {

// The save file of a character with these changes from the start values, checksum included.
std::string save_of(void (*change)(GameState&)) {
    // The shared game is reset before and after, so the text depends only on change and the test's
    // later state starts from new values.
    game = GameState{};
    change(game);
    std::string text = save_file_text();
    game = GameState{};
    return text;
}

// Checks that the pieces stand in the output in this order.
void expect_in_order(const std::string& out, std::initializer_list<std::string> pieces) {
    // Each search starts just past the previous match, so repeated text must occur that many
    // times, in order. ASSERT_NE returns only from this helper, so after a missing piece the rest
    // go unchecked while the test runs on.
    std::size_t from = 0;
    for (const std::string& piece : pieces) {
        const std::size_t at = out.find(piece, from);
        ASSERT_NE(at, std::string::npos) << "missing after position " << from << ": " << piece << "\n" << out;
        from = at + piece.size();
    }
}

TEST(VillageEndToEnd, ANewCharacterBuysOnePointAndThenCannotAffordMore) {
    ScratchDirectory directory;
    // 2 1 buys the weapon upgrade for 100, 2 finds the next at 300 out of reach, 3 finds the armor
    // store out of reach, 4 2 4 tries an ale with an empty purse and leaves, 6 shows the stats, 7
    // saves and quits.
    const BinaryRun run = run_game_binary(directory, "2\n1\n2\n3\n4\n2\n4\n6\n7\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    expect_in_order(run.out, {
                                 title,
                                 "for only 100 gold pieces.\nYou look in your purse.\n100 gold pieces, you can afford",
                                 "Current weapon level: 1\nDo it? 1=yes 2=no\nYour choice: \f",
                                 "You decide to upgrade your weapon. You place it and 100 gold\n",
                                 "happily.\n\nYou are standing in a small village",
                                 "for only 300 gold pieces.\nYou look in your purse.\n0 gold pieces. It's not enough.",
                                 "You look in your purse. 0 gold pieces. It's not enough.\nSadly, you walk out of the "
                                 "store.\n\nYou are standing",
                                 "Current gold: 0\nYour choice: \fAs you open your purse to pay, you realize you "
                                 "can't afford an ale.\n1. Ask",
                                 (stats_block({.attack = 3, .gold = 0})),
                             });
    // The saved file must equal a new character's save with just attack 3 and gold 0, so no other
    // field changed on the way.
    EXPECT_EQ(run.save, save_of([](GameState& g) {
                  g.attack = 3;
                  g.gold = 0;
              }));
}

TEST(VillageEndToEnd, ShoppingAndDrinkingWithKarmaTooLowForEvents) {
    ScratchDirectory directory;
    // At karma -1000 karma plus drunkenness stays at most -900, below any chance roll, so the
    // drinks bring no event whatever the seed draws.
    directory.write("Kestrune.sav", save_of([](GameState& g) {
                        g.gold = 1000;
                        g.karma = -1000;
                    }));
    // Gold traced: 1000, weapon 100 leaves 900, armor 100 leaves 800, weapon 300 leaves 500, an
    // ale 450, a wine 350; in the pub 1 asks her name, 5 is refused, 4 leaves.
    const BinaryRun run = run_game_binary(directory, "2\n1\n3\n2\n3\n1\n2\n1\n4\n1\n2\n3\n5\n4\n6\n7\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    expect_in_order(run.out, {
                                 title,
                                 "You look in your purse.\n1000 gold pieces, you can afford the upgrade.\n",
                                 "You place it and 100 gold\n",
                                 "You look in your purse. 900 gold pieces, you can afford the upgrade.\n",
                                 "Though you have enough money",
                                 "You give Rolf 100 gold\n",
                                 "for only 300 gold pieces.\nYou look in your purse.\n800 gold pieces",
                                 "Current weapon level: 2\n",
                                 "You place it and 300 gold\n",
                                 "\fYou enter the inn.",
                                 "Current gold: 500\n",
                                 "Maren Lockley",
                                 "puts it on your table.\nYou drink up your ale.\n",
                                 "Current gold: 450\n",
                                 "neat little glass of wine.\nYou drink up your wine.\n",
                                 "Current gold: 350\nYour choice: \fNot a valid choice.\n\n",
                                 "dark it was in the inn.\nYou are standing in a small village",
                                 (stats_block({.attack = 4, .defense = 3, .gold = 350})),
                             });
    // The karma of -1000 read from the save must come back unchanged, along with the bought points
    // and the 350 gold left.
    EXPECT_EQ(run.save, save_of([](GameState& g) {
                  g.attack = 4;
                  g.defense = 3;
                  g.gold = 350;
                  g.karma = -1000;
              }));
}

}  // namespace
}  // namespace kestrune::testing
