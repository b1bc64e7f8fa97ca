// SPDX-License-Identifier: MIT
// The saved fields of the game state in one table, in the order of the save file, with how each
// counts in the checksum: the reset, the save, the load and the checksum all follow it, so a new
// saved field is one line here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/game_state.hpp"

namespace kestrune {

inline constexpr std::size_t saved_value_count = 38;

// A character as a save file holds it: the saved fields' values in the file's order, apart
// from the game being played.
using SavedValues = std::array<std::int32_t, saved_value_count>;

// The saved values of `state`, and the saved fields of `state` set from `values`; the enemy and
// scratch fields are not saved and stay as they are.
SavedValues saved_values(const GameState& state);
void restore_saved_values(GameState& state, const SavedValues& values);

// The checksum of a character: S1 x gold + experience + next_level_experience + S2 x 1337,
// wrapping at 32 bits (S1: the nine stat fields, S2: champions 1..20 and the three items).
std::int32_t checksum_of(const SavedValues& values);

// True when the stored checksum among `values` is the checksum of the others: the game takes
// such a character without a reset.
bool checksum_matches(const SavedValues& values);

// `values` with the checksum of the others stored among them, as a save writes them.
SavedValues with_checksum(SavedValues values);

}  // namespace kestrune
