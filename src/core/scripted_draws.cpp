// SPDX-License-Identifier: MIT
// The test seam of the generator: scripted values and a count of draws stand in for the engine.
#include "core/scripted_draws.hpp"

#include <deque>

#include "core/random_source.hpp"

namespace kestrune {

namespace {

std::deque<std::int32_t> scripted;
std::uint64_t draw_count = 0;

// A scripted value while there is one, else the engine's; every draw is counted.
std::int32_t scripted_or_engine_value() {
    ++draw_count;
    if (scripted.empty()) return detail::engine_value();
    const std::int32_t r = scripted.front();
    scripted.pop_front();
    return r;
}

// Puts the scripted source in the engine's place, once.
void stand_in() { detail::next_value = scripted_or_engine_value; }

}  // namespace

void script_random(std::initializer_list<std::int32_t> r_values) {
    stand_in();
    scripted.insert(scripted.end(), r_values.begin(), r_values.end());
}

void clear_scripted_random() {
    stand_in();
    scripted.clear();
}

bool scripted_random_used_up() { return scripted.empty(); }

std::uint64_t draws_taken() {
    stand_in();
    return draw_count;
}

}  // namespace kestrune
