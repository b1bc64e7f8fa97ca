// SPDX-License-Identifier: MIT
// Mana and, with the troll amulet, health that come back during fights, one call each per turn.
#pragma once

namespace kestrune {

// Caps `karma` at 100, then gathers mana progress while mana is below its ceiling.
// Prints exactly one line: "Regenerated 1 mp!" or an empty one.
void regenerate_mp();

// With the troll amulet and health below its ceiling, gathers health progress and turns every
// full 5000 points into one hp. Prints one line with the amulet and nothing without it.
void regenerate_hp();

}  // namespace kestrune
