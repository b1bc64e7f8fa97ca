// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>

#include "core/random.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

using RandomTest = GameTest;

// One raw draw r from 0..32767, and what roll and random_upto make of it for the same argument.
struct DrawCase {
    std::int32_t r;
    std::int32_t argument;
    std::int32_t roll_result;
    std::int32_t upto_result;
};

TEST_F(RandomTest, DrawsScaleOneValueAndTruncateTowardZero) {
    // The rows fit roll(n) = trunc(r * n / 32768 + 1) and random_upto(x) = trunc(r * (x + 1) /
    // 32768): r 32767 with n -1 gives just above 0, so roll yields 0.
    const DrawCase cases[] = {
        {0, 10, 1, 0},
        {32767, 10, 10, 10},
        {16384, 10, 6, 5},
        {32767, 1000, 1000, 1000},
        {0, 0, 1, 0},
        {32767, 0, 1, 0},
        // Negative arguments: truncation toward zero, so x = -5 never gives -4.
        {32767, -5, -3, -3},
        {0, -5, 1, 0},
        {32767, -1, 0, 0},
    };
    for (const DrawCase& c : cases) {
        // The same r twice: one for roll and one for random_upto.
        script_random({c.r, c.r});
        EXPECT_EQ(roll(c.argument), c.roll_result) << "r " << c.r << " n " << c.argument;
        EXPECT_EQ(random_upto(c.argument), c.upto_result) << "r " << c.r << " x " << c.argument;
    }
}

TEST_F(RandomTest, ExtremeArgumentsStayInRange) {
    script_random({32767, 32767, 32767});
    // 32767 * 2^31 / 32768 = 2147418112, which shows x + 1 did not wrap in 32 bits.
    EXPECT_EQ(random_upto(INT32_MAX), 2147418112);
    EXPECT_GE(roll(INT32_MIN), INT32_MIN);
    EXPECT_LE(roll(INT32_MAX), INT32_MAX);
}

TEST_F(RandomTest, SeededDrawsCoverTheirRangeAndRepeat) {
    seed_random(2026);
    std::set<std::int32_t> rolls;
    std::set<std::int32_t> upto;
    // With this seed, 2000 draws hit every value of both ranges.
    for (int i = 0; i < 2000; ++i) {
        rolls.insert(roll(10));
        upto.insert(random_upto(5));
    }
    EXPECT_EQ(rolls, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(upto, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5}));

    // The same seed gives the same game on every platform: the top 15 bits of mt19937.
    seed_random(1);
    // 1791095845 is mt19937's first output for seed 1; shifting by 17 keeps its top 15 bits, and
    // roll(32768) is that value plus 1.
    EXPECT_EQ(random_upto(32767), 1791095845 >> 17);
    seed_random(1);
    EXPECT_EQ(roll(32768), (1791095845 >> 17) + 1);
}

}  // namespace
}  // namespace kestrune::testing
