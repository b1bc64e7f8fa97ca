// SPDX-License-Identifier: MIT
// The spell menu of a fight turn: fireball, cure, weakness and lightning bolt.
#pragma once

namespace kestrune {

// Shows the known spells, reads the choice and casts it on the character or the current enemy.
// Called by the fights only when at least one spell is known.
void cast_spell();

}  // namespace kestrune
