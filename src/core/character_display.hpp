// SPDX-License-Identifier: MIT
// The character's display, shared by the village's stats screen and the forest's status.
#pragma once

namespace kestrune {

// The character's level, attack, defense, mana, health, experience and gold, then an empty line.
void print_stats_block();

}  // namespace kestrune
