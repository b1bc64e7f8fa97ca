// SPDX-License-Identifier: MIT
// Random save files and random answers for whole games of the built program, drawn from one
// seed so that a failing run can be repeated.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace kestrune::testing {

class RandomSessions {
public:
    explicit RandomSessions(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }
    bool chance(std::uint32_t percent) { return below(100) < percent; }

    // A number for a saved field: mostly from the range play gives, sometimes an edge of 32 bits.
    std::int32_t field_value(std::int32_t low, std::int32_t high);

    // A save file with a matching checksum: a character that play could have made, or an edited one.
    std::string valid_save();

    // A damaged file or none; the checksum refuses nearly all of them.
    std::optional<std::string> broken_save();

    // One answer as a player might type it, with its line end. Seven, which saves and quits at
    // the village, comes in `quit_per_mille` of the answers, so that sessions play long or short.
    std::string answer(std::uint32_t quit_per_mille);

    // The answers of one session: the loaded character's stats first, then up to 3000 answers.
    std::string answers();

private:
    std::mt19937 random_;
};

// The seed of a run: KESTRUNE_SOAK_SEED when set, to repeat a run, or a fresh one.
std::uint32_t random_sessions_seed();

}  // namespace kestrune::testing
