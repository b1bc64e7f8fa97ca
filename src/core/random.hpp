// SPDX-License-Identifier: MIT
// The game's one random generator. Every draw takes exactly one value r in 0..32767 from a
// Mersenne Twister (its top 15 bits), so every platform rolls the same numbers for a seed.
#pragma once

#include <cstdint>

namespace kestrune {

void seed_random(std::uint32_t seed);

// Uniform 1..n for n >= 1: r / 32768 * n + 1, truncated toward zero.
std::int32_t roll(std::int32_t n);

// Uniform 0..x for x >= 0: r / 32768 * (x + 1), truncated toward zero (so -5 gives -3..0).
std::int32_t random_upto(std::int32_t x);

}  // namespace kestrune
