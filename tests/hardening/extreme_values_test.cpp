// Values that only an edited save with a matching checksum can hold: no operation may crash on
// them or take unbounded work for one answer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "combat/spells.hpp"
#include "core/random.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

using ExtremeValuesTest = GameTest;

// Fireball and cure roll level / 3 + 1 dice; beyond level 2999 the count stops at 1000.
TEST_F(ExtremeValuesTest, LevelDiceStopAtAThousandDraws) {
    struct Case {
        std::int32_t level;
        std::uint64_t draws;
    };
    const Case cases[] = {
        {1, 1},          {21, 8}, {2996, 999}, {2997, 1000}, {2999, 1000}, {3000, 1000},
        {INT_MAX, 1000}, {0, 1},  {-2, 1},     {-3, 0},      {INT_MIN, 0},
    };
    for (const std::int32_t spell : {1, 2}) {
        for (const Case& c : cases) {
            game.level = c.level;
            game.spells_known = 2;
            game.mp = 2;
            type(std::to_string(spell) + "\n");
            const std::uint64_t before = draws_taken();
            cast_spell();
            EXPECT_EQ(draws_taken() - before, c.draws) << "spell " << spell << " at level " << c.level;
        }
    }
}

}  // namespace
}  // namespace kestrune::testing
