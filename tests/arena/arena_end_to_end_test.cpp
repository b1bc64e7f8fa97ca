// SPDX-License-Identifier: MIT
// The arena through the built executable: a saved character wins a duel and saves the reward.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

// The save file's exact text for `state`, with its checksum.
std::string save_text(const GameState& state) {
    game = state;
    return save_file_text();
}

TEST(ArenaEndToEnd, ASavedCharacterBeatsYaraQuillAndSavesTheCapeAndTheStake) {
    // Strong enough that luck cannot decide: a blow misses 171 points of Yara's defense and
    // health only on the lowest draws, and her blows of at most 25 barely scratch a million hp.
    GameState strong;
    strong.attack = 1000000;
    strong.defense = 1000;
    strong.hp = 1000000;
    strong.max_hp = 1000000;
    strong.experience = 50000;
    strong.level = 21;  // the final level: the won duel grants none
    strong.next_level_experience = 0;
    strong.gold = 5000;  // exactly her stake
    for (std::size_t n = 1; n <= 4; ++n) strong.champions_beaten[n] = 1;

    ScratchDirectory directory;
    directory.write(save_file_name, save_text(strong));
    // To the arena, the list, champion 5, then attacks until she falls. Attacks left over open the
    // list and pick the beaten champion 1, which is refused; 0 closes the list.
    std::string answers = "5\n1\n5\n";
    for (int turn = 0; turn < 40; ++turn) answers += "1\n";
    answers += "0\n5\n7\n";
    const BinaryRun run = run_game_binary(directory, answers);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Congratulations! You defeated your opponent.\n"
                           "You got 500 experience and won 5000 gold pieces.\n\n"
                           "For beating Yara Quill you get the elven cape!\n"
                           "Now you can always run away perfectly!\n\n"),
              std::string::npos)
        << run.out;
    GameState rewarded = strong;
    rewarded.gold = 10000;
    rewarded.experience = 50500;
    rewarded.champions_beaten[5] = 1;
    rewarded.has_elven_cape = 1;
    EXPECT_EQ(run.save, save_text(rewarded));
}

}  // namespace
}  // namespace kestrune::testing
