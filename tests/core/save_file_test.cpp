// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/platform.hpp"
#include "core/save_file.hpp"
#include "support/game_test.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

// Runs each test inside its own scratch directory, where the save file lives.
class SaveFileTest : public GameInScratchDirectoryTest {
protected:
    void TearDown() override {
        platform::fail_file_step_for_testing(std::nullopt);
        GameInScratchDirectoryTest::TearDown();
    }
    // Loads the file into a fresh state; true when the checksum accepts it.
    bool load_fresh() {
        game = GameState{};
        load_game();
        return compute_checksum() == game.checksum;
    }
};

const std::string new_character_file =
    "2\n2\n0\n0\n20\n20\n0\n100\n1\n100\n0\n0\n4600\n0\n"
    "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
    "0\n0\n0";

TEST_F(SaveFileTest, NewCharacterSavesTheWorkedExampleLineForLine) {
    EXPECT_EQ(compute_checksum(), 4600);
    game.checksum = compute_checksum();
    ASSERT_EQ(save_game(), std::nullopt);
    EXPECT_EQ(directory_.read(save_file_name), new_character_file);
}

TEST_F(SaveFileTest, ChecksumCoversChampionsAndItemsButNotEntryZero) {
    game.champions_beaten[3] = 1;
    game.has_troll_amulet = 1;
    EXPECT_EQ(compute_checksum(), 4600 + 2 * 1337);
    game.champions_beaten[0] = 1;
    game.beggar_helped = 1;
    EXPECT_EQ(compute_checksum(), 4600 + 2 * 1337);
}

TEST_F(SaveFileTest, WrappedNegativeChecksumLoadsAgain) {
    game.gold = 2000000000;
    game.karma = -7;
    game.champions_beaten[20] = 1;
    game.checksum = compute_checksum();
    EXPECT_LT(game.checksum, 0);
    const GameState saved = game;
    ASSERT_EQ(save_game(), std::nullopt);
    EXPECT_TRUE(load_fresh());
    EXPECT_EQ(game.gold, saved.gold);
    EXPECT_EQ(game.karma, -7);
    EXPECT_EQ(game.checksum, saved.checksum);
    EXPECT_EQ(game.champions_beaten, saved.champions_beaten);
}

TEST_F(SaveFileTest, LoadingTakesWhatTheFileHolds) {
    struct Case {
        const char* name;
        std::string file;
        bool accepted;
    };
    const Case cases[] = {
        {"the new character", new_character_file, true},
        {"spaces instead of newlines", "2 2 0 0 20 20 0 100 1 100 0 0 4600 0", true},
        {"CRLF line ends", "2\r\n2\r\n0\r\n0\r\n20\r\n20\r\n0\r\n100\r\n1\r\n100\r\n0\r\n0\r\n4600\r\n0\r\n", true},
        {"fourteen values with a matching checksum", "2\n2\n0\n0\n20\n20\n0\n100\n1\n100\n0\n0\n4600\n1", true},
        {"champion entry 0 set", "2 2 0 0 20 20 0 100 1 100 0 0 4600 0 1", true},
        {"an altered attack", "3 2 0 0 20 20 0 100 1 100 0 0 4600 0", false},
        {"an altered item flag", new_character_file.substr(0, new_character_file.size() - 1) + "1", false},
        {"an empty file", "", false},
        {"text", "hello", false},
    };
    for (const Case& c : cases) {
        directory_.write(save_file_name, c.file);
        EXPECT_EQ(load_fresh(), c.accepted) << c.name;
    }
}

TEST_F(SaveFileTest, AReadThatFindsNoNumberEndsTheLoad) {
    struct Case {
        const char* file;
        std::int32_t attack, defense, mp;
    };
    const Case cases[] = {
        {"7 8abc 9", 7, 8, 0},        // 8 is stored, the read after it fails
        {"7 x 9", 7, 2, 0},           // every later field keeps its value
        {"7 2147483648 9", 7, 2, 0},  // beyond 32 bits counts as no number
        {"-7 -2147483648 9", -7, INT32_MIN, 9},
    };
    for (const Case& c : cases) {
        directory_.write(save_file_name, c.file);
        load_fresh();
        EXPECT_EQ(game.attack, c.attack) << c.file;
        EXPECT_EQ(game.defense, c.defense) << c.file;
        EXPECT_EQ(game.mp, c.mp) << c.file;
    }
}

TEST_F(SaveFileTest, NegativeValuesRoundTrip) {
    game.karma = -250;
    game.hp = -3;
    game.gold = INT32_MIN;
    game.checksum = compute_checksum();
    ASSERT_EQ(save_game(), std::nullopt);
    EXPECT_NE(directory_.read(save_file_name)->find("\n-250\n"), std::string::npos);
    EXPECT_TRUE(load_fresh());
    EXPECT_EQ(game.karma, -250);
    EXPECT_EQ(game.hp, -3);
    EXPECT_EQ(game.gold, INT32_MIN);
}

TEST_F(SaveFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    using platform::FileStep;
    const std::string old_bytes = "an earlier save\n";
    const FileStep steps[] = {FileStep::create, FileStep::write, FileStep::sync, FileStep::close, FileStep::rename};
    const char* reasons[] = {"cannot create", "cannot write", "cannot flush", "cannot close", "cannot replace"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        directory_.write(save_file_name, old_bytes);
        platform::fail_file_step_for_testing(steps[i]);
        const auto failure = save_game();
        ASSERT_TRUE(failure.has_value()) << reasons[i];
        EXPECT_NE(failure->reason.find(reasons[i]), std::string::npos) << failure->reason;
        EXPECT_TRUE(failure->old_file_unchanged) << reasons[i];
        EXPECT_EQ(directory_.read(save_file_name), old_bytes) << reasons[i];
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
            << "a temporary file was left after: " << reasons[i];
    }
}

TEST_F(SaveFileTest, ASuccessfulSaveLeavesOnlyTheSaveFile) {
    directory_.write(save_file_name, "an earlier save\n");
    ASSERT_EQ(save_game(), std::nullopt);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace kestrune::testing
