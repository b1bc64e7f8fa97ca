// SPDX-License-Identifier: MIT
#include "support/game_test.hpp"

#include "core/save_file.hpp"
#include "program/game.hpp"

namespace kestrune::testing {

void GameTest::SetUp() {
    game = GameState{};
    clear_scripted_random();
    seed_random(12345);
    attach_console(console_);
}

void GameTest::TearDown() {
    EXPECT_TRUE(scripted_random_used_up()) << "the test scripted more random draws than the game took";
    clear_scripted_random();
}

void GameTest::type(const std::string& answers) {
    console_.clear_input();
    console_.type(answers);
}

void GameInScratchDirectoryTest::SetUp() {
    GameTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.path());
    // As a game that started here: the save finds the folder as the load left it, empty.
    attach_save(platform::system_store(), save_in_working_folder());
    load_game();
}

int GameInScratchDirectoryTest::play(const std::string& answers, std::optional<std::uint32_t> seed) {
    console_.take_printed();
    console_.take_errors();
    type(answers);
    return run_game(console_, platform::system_store(), save_in_working_folder(), seed);
}

void GameInScratchDirectoryTest::TearDown() {
    std::filesystem::current_path(previous_);
    GameTest::TearDown();
}

namespace {

// Finds the first r whose draw gives k, by the draws' own rule (r / 32768 scaled, truncated).
std::int32_t first_r_giving(std::int32_t k, double scale, double offset) {
    for (std::int32_t r = 0; r < 32768; ++r)
        if (static_cast<std::int32_t>(r / 32768.0 * scale + offset) == k) return r;
    ADD_FAILURE() << "no generator value gives " << k;
    return 0;
}

}  // namespace

std::int32_t r_for_roll(std::int32_t k, std::int32_t n) { return first_r_giving(k, n, 1); }

std::int32_t r_for_upto(std::int32_t k, std::int32_t x) { return first_r_giving(k, x + 1.0, 0); }

}  // namespace kestrune::testing
