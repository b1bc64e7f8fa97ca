// SPDX-License-Identifier: MIT
// The generator and the two ways the game draws from it.
#include "core/random.hpp"

#include <deque>
#include <random>

namespace kestrune {

namespace {

std::mt19937 engine;
std::deque<std::int32_t> scripted;
std::uint64_t draw_count = 0;

// One generator value r, uniform over 0..32767.
double next_r() {
    ++draw_count;
    if (!scripted.empty()) {
        const std::int32_t r = scripted.front();
        scripted.pop_front();
        return r;
    }
    return static_cast<double>(engine() >> 17);
}

}  // namespace

void seed_random(std::uint32_t seed) { engine.seed(seed); }

std::int32_t roll(std::int32_t n) { return static_cast<std::int32_t>(next_r() / 32768.0 * n + 1); }

std::int32_t random_upto(std::int32_t x) {
    return static_cast<std::int32_t>(next_r() / 32768.0 * (static_cast<double>(x) + 1));
}

void script_random(std::initializer_list<std::int32_t> r_values) {
    scripted.insert(scripted.end(), r_values.begin(), r_values.end());
}

void clear_scripted_random() { scripted.clear(); }

bool scripted_random_used_up() { return scripted.empty(); }

std::uint64_t draws_taken() { return draw_count; }

}  // namespace kestrune
