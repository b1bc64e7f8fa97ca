// SPDX-License-Identifier: MIT
// A fixture for unit tests of the game's operations: a fresh global state, a scripted console,
// and random draws that each test scripts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/scripted_draws.hpp"
#include "platform/no_system/scripted_console.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The player's answers, as typed (numbers separated by whitespace or newlines), in place of
    // those the game has not read yet.
    void type(const std::string& answers);

    // Everything the game printed so far; `take_printed` also empties it.
    std::string printed() const { return console_.printed(); }
    std::string take_printed() { return console_.take_printed(); }

    platform::ScriptedConsole console_;
};

// A GameTest whose working directory is a scratch directory of its own while it runs, so that
// the save file the game reads and writes through the system's store is the test's.
class GameInScratchDirectoryTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plays a whole game from a fresh state with these answers, its save in the scratch
    // directory; returns the exit status. printed() and errors() then hold what it showed.
    int play(const std::string& answers, std::optional<std::uint32_t> seed = std::nullopt);
    std::string errors() const { return console_.errors_written(); }

    ScratchDirectory directory_;

private:
    std::filesystem::path previous_;
};

// The generator value r that makes roll(n), or random_upto(x), return k.
std::int32_t r_for_roll(std::int32_t k, std::int32_t n);
std::int32_t r_for_upto(std::int32_t k, std::int32_t x);

}  // namespace kestrune::testing
