// SPDX-License-Identifier: MIT
// A fixture for unit tests of the game's operations: a fresh global state, the console on
// string streams, and random draws that each test scripts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The player's answers, as typed (numbers separated by whitespace or newlines).
    void type(const std::string& answers);

    // Everything the game printed so far; `take_printed` also empties it.
    std::string printed() const { return output_.str(); }
    std::string take_printed();

    std::istringstream input_;
    std::ostringstream output_;
};

// A GameTest whose working directory is a scratch directory of its own while it runs, so that
// the save file the game reads and writes is the test's.
class GameInScratchDirectoryTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ScratchDirectory directory_;

private:
    std::filesystem::path previous_;
};

// The generator value r that makes roll(n), or random_upto(x), return k.
std::int32_t r_for_roll(std::int32_t k, std::int32_t n);
std::int32_t r_for_upto(std::int32_t k, std::int32_t x);

}  // namespace kestrune::testing
