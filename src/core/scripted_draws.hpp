// SPDX-License-Identifier: MIT
// For tests only, and never part of the game that players run: random draws that a test scripts,
// and a count of the draws taken. Linked by the test programs and the fuzz targets.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kestrune {

// The next draws return these r values, in order, before the generator is used again.
void script_random(std::initializer_list<std::int32_t> r_values);
void clear_scripted_random();
bool scripted_random_used_up();

// How many draws the game has taken since a test first used one of these hooks.
std::uint64_t draws_taken();

}  // namespace kestrune
