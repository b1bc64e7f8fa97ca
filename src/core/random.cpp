// SPDX-License-Identifier: MIT
// The generator and the two ways the game draws from it.
#include "core/random.hpp"

#include <random>

#include "core/random_source.hpp"

namespace kestrune {

namespace {

std::mt19937 engine;

}  // namespace

namespace detail {

std::int32_t engine_value() { return static_cast<std::int32_t>(engine() >> 17); }

std::int32_t (*next_value)() = engine_value;

}  // namespace detail

void seed_random(std::uint32_t seed) { engine.seed(seed); }

std::int32_t roll(std::int32_t n) { return static_cast<std::int32_t>(detail::next_value() / 32768.0 * n + 1); }

std::int32_t random_upto(std::int32_t x) {
    return static_cast<std::int32_t>(detail::next_value() / 32768.0 * (static_cast<double>(x) + 1));
}

}  // namespace kestrune
