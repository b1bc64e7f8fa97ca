// SPDX-License-Identifier: MIT
// The turn-based fight against a monster: a forest beast or a creature summoned in the arena.
#pragma once

namespace kestrune {

// Fights the enemy held in the eight enemy fields until victory, death or flight.
void fight_monster();

}  // namespace kestrune
