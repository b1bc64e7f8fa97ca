// SPDX-License-Identifier: MIT
// The village menu: the hub from which every scene is reached, and the stats screen.
#pragma once

namespace kestrune {

// Runs the village menu until the player chooses "Save and quit" (scene_flag becomes 2), which
// returns at once: the caller saves, then shows the goodbye credits.
void village_loop();

// Clears the screen and prints the stats block.
void show_stats();

}  // namespace kestrune
