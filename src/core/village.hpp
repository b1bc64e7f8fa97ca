// SPDX-License-Identifier: MIT
// The village: the hub menu from which every scene is reached, the stats screen and the credits.
#pragma once

namespace kestrune {

// Runs the village menu until the player chooses "Save and quit" (scene_flag becomes 2).
void village_loop();

// The character's level, attack, defense, mana, health, experience and gold, then an empty line.
void print_stats_block();

// Clears the screen and prints the stats block.
void show_stats();

// Prints the twelve lines of credits; the callers pause after them.
void show_credits();

}  // namespace kestrune
