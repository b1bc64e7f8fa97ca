// SPDX-License-Identifier: MIT
// The characters and files that the tests of the save through the built game compare with.
#pragma once

#include <string>

#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {

inline const std::string kept_name = std::string(save_file_name) + kept_file_suffix;
inline const std::string reset_message = "Save file checksum incorrect, or no save file found. Character reset.\n\n";

// The file the game writes for `state`.
std::string save_of(GameState state);

// A character with 1000 gold, and the same after buying one point of attack for 100.
GameState rich();
GameState rich_with_a_better_weapon();
// A new character who spent his 100 gold on that point.
GameState new_with_a_better_weapon();

// The file of a new character, saved at once.
std::string new_character();

}  // namespace kestrune::testing
