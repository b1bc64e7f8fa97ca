// SPDX-License-Identifier: MIT
// Where the generator values come from, for the test library (core/scripted_draws.hpp), which may stand
// in for the engine. The game itself never changes it.
#pragma once

#include <cstdint>

namespace kestrune::detail {

// The next value r of the seeded engine, uniform over 0..32767.
std::int32_t engine_value();

// What every draw takes its value from: engine_value, unless a test put something in its place.
extern std::int32_t (*next_value)();

}  // namespace kestrune::detail
