// SPDX-License-Identifier: MIT
// The forest: the scene where the character fights monsters, meets events and visits the healer.
#pragma once

namespace kestrune {

// Runs forest turns until the player goes back to the village (scene_flag becomes 0).
void enter_forest();

}  // namespace kestrune
