// SPDX-License-Identifier: MIT
// Mana and health regeneration by their progress counters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "combat/regeneration.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

using RegenerationTest = GameTest;

// Each turn below the ceiling adds karma (capped at 100) + hp + 20 * max mp.
TEST_F(RegenerationTest, ManaComesOnceTheCounterPasses5000) {
    // Each row traces the gain min(karma, 100) + hp + 20 * max mp: 4950 + 0 + 30 + 20 = 5000 pays
    // nothing; 4990 - 10 + 10 + 20 = 5010 pays 1 mp and keeps 10; -500 + 20 + 20 takes 100 down to
    // -360, since negative karma is not raised. One call pays at most 1 mp, so 20500 only falls to
    // 15500.
    const struct {
        const char* name;
        std::int32_t karma, hp, mp, max_mp, progress;
        std::string said;
        std::int32_t mp_after, progress_after, karma_after;
    } cases[] = {
        {"no mana before the first level", 0, 20, 0, 0, 4999, "\n", 0, 4999, 0},
        {"full mana leaves the counter, still caps karma", 150, 20, 3, 3, 4999, "\n", 3, 4999, 100},
        {"exactly 5000 is not enough", 0, 30, 0, 1, 4950, "\n", 0, 5000, 0},
        {"10 past 5000 keeps the 10", -10, 10, 0, 1, 4990, "Regenerated 1 mp!\n", 1, 10, -10},
        {"one mp per call however far ahead", 100, 200, 0, 10, 20000, "Regenerated 1 mp!\n", 1, 15500, 100},
        {"karma is capped before it counts", 500, 0, 0, 1, 4900, "Regenerated 1 mp!\n", 1, 20, 100},
        {"negative karma makes the counter fall", -500, 20, 0, 1, 100, "\n", 0, -360, -500},
    };
    for (const auto& c : cases) {
        // A fresh state and emptied output for each row, so printed holds only this call's line.
        game = GameState{};
        take_printed();
        game.karma = c.karma;
        game.hp = c.hp;
        game.mp = c.mp;
        game.max_mp = c.max_mp;
        game.mp_regen_progress = c.progress;
        regenerate_mp();
        EXPECT_EQ(printed(), c.said) << c.name;
        EXPECT_EQ(game.mp, c.mp_after) << c.name;
        EXPECT_EQ(game.mp_regen_progress, c.progress_after) << c.name;
        // The karma field itself is capped at 100, even when full mana leaves the counter alone.
        EXPECT_EQ(game.karma, c.karma_after) << c.name;
    }
}

// With the amulet, each turn below the ceiling adds karma + 20 * max hp; every 5000 pay one hp.
TEST_F(RegenerationTest, HealthComesOnlyWithTheTrollAmulet) {
    // With the amulet, 4000 + 100 + 20 * 500 = 14100 pays 5000 twice, leaving 4100 and pushing hp
    // to 501, past max hp; 3000 + 0 + 20 * 100 = 5000 pays nothing. Without the amulet not even
    // the empty line is printed.
    const struct {
        const char* name;
        std::int32_t amulet, karma, hp, max_hp, progress;
        std::string said;
        std::int32_t hp_after, progress_after;
    } cases[] = {
        {"without the amulet nothing, not even a line", 0, 100, 10, 500, 4999, "", 10, 4999},
        {"full health leaves the counter", 1, 100, 500, 500, 4999, "\n", 500, 4999},
        {"exactly 5000 is not enough", 1, 0, 10, 100, 3000, "\n", 10, 5000},
        {"two at once, past max hp", 1, 100, 499, 500, 4000, "Regenerated 2 hp!\n", 501, 4100},
        {"negative karma makes the counter fall", 1, -3000, 10, 100, 0, "\n", 10, -1000},
    };
    for (const auto& c : cases) {
        game = GameState{};
        take_printed();
        game.has_troll_amulet = c.amulet;
        game.karma = c.karma;
        game.hp = c.hp;
        game.max_hp = c.max_hp;
        game.hp_regen_progress = c.progress;
        regenerate_hp();
        EXPECT_EQ(printed(), c.said) << c.name;
        EXPECT_EQ(game.hp, c.hp_after) << c.name;
        EXPECT_EQ(game.hp_regen_progress, c.progress_after) << c.name;
    }
}

}  // namespace
}  // namespace kestrune::testing
