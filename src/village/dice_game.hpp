// SPDX-License-Identifier: MIT
// The stranger's dice game, one of the pub's events.
#pragma once

namespace kestrune {

// The man explains his game and, if the player plays, throws round after round until the
// player bails out or cannot cover the bet; either way the man leaves with the pot.
void play_dice_game();

}  // namespace kestrune
