// SPDX-License-Identifier: MIT
// The global game record and the reset of the saved character.
#include "core/game_state.hpp"

#include "core/saved_fields.hpp"

namespace kestrune {

GameState game;

void reset_character() { restore_saved_values(game, saved_values(GameState{})); }

}  // namespace kestrune
