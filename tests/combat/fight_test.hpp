// SPDX-License-Identifier: MIT
// A fixture for the fights: they run on typed answers, and a fight that outlasts its answers
// stops at its next read, so a test can look at exactly the turns it scripted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/game_test.hpp"

namespace kestrune::testing {

class FightTest : public GameTest {
protected:
    // Starts the next case of a table afresh: a new game state, a blank screen, no draws queued.
    void new_case();

    // Runs `fight` on these answers; true when the fight ended before the answers ran out.
    bool play(void (*fight)(), const std::string& answers);

    // What the first turn printed after its choice was read: from the first screen clear up to
    // the next turn's status, or to the end.
    std::string first_turn_screen() const;
};

// The duel as the arena starts it, with the arena's magic items.
void duel();

// The draws of `first`, then those of `second`.
std::vector<std::int32_t> joined(std::vector<std::int32_t> first, const std::vector<std::int32_t>& second);

// Queues these generator values, in order, for the next draws.
void script_draws(const std::vector<std::int32_t>& draws);

}  // namespace kestrune::testing
