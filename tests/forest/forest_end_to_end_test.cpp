// SPDX-License-Identifier: MIT
// A forest session through the built game: the search, a fight, the healer and the way back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

// Finds each piece in order in `text`, each after the one before.
::testing::AssertionResult appear_in_order(const std::string& text, std::initializer_list<std::string> pieces) {
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        const std::size_t found = text.find(piece, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing, or out of order: \"" << piece << "\"";
        at = found + piece.size();
    }
    return ::testing::AssertionSuccess();
}

TEST(ForestEndToEnd, FightHealAndGoBackToTheVillage) {
    ScratchDirectory directory;
    // Karma this low makes every search a fight; the elven cape lets the hero flee at once, and
    // a level-1 monster cannot kill 1000 hp with one blow.
    game = GameState{};
    game.karma = -1000000;
    game.hp = 1000;
    game.max_hp = 1000;
    game.has_elven_cape = 1;
    directory.write(save_file_name, save_file_text());

    // Village: forest. Forest: search, flee, healer, full heal, village. Village: save and quit.
    BinaryRun run = run_game_binary(directory, "1\n1\n3\n2\n1\n3\n7\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(appear_in_order(run.out, {
                                             "1. Go to the forest and fight\n",
                                             "\fYou decide to go into the forest to look for some action.\n",
                                             "Hp: 1000/1000\n",
                                             "1. Look for something to kill\n",
                                             "< - Battle! - >",
                                             "Press any key to continue . . . \nStart of turn.\n",
                                             "You ran away!\n",
                                             "Current level: 1\n",
                                             "2. Go to the healer's hut to regain some hp.\n",
                                             "begins to speak: \"I take 1 gold piece",
                                             "1. Full heal(",
                                             "walk back out into the\nforest.\nCurrent level: 1\n",
                                             "Hp: 1000/1000\n",
                                             "\fYou decide you want to go back to the village.\n\n"
                                             "You are standing in a small village",
                                             "Welcome to Kestrune.\n",
                                         }));
    EXPECT_EQ(run.out.find("Something special!"), std::string::npos);

    // The hut sold back the hit points the monster took, at 1 gold each at level 1.
    ASSERT_TRUE(run.save.has_value());
    std::istringstream save(*run.save);
    std::vector<long> values;
    for (long value; save >> value;) values.push_back(value);
    ASSERT_EQ(values.size(), 38u);
    const std::string blow = "The monster hit you, dealing ";
    const std::size_t blow_at = run.out.find(blow);
    const long lost = blow_at == std::string::npos ? 0 : std::stol(run.out.substr(blow_at + blow.size()));
    EXPECT_EQ(values[4], 1000);        // hp
    EXPECT_EQ(values[9], 100 - lost);  // gold
}

}  // namespace
}  // namespace kestrune::testing
