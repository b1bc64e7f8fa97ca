// SPDX-License-Identifier: MIT
// The forest's monsters: their statistics, drawn from the character's level, and their pictures.
#pragma once

namespace kestrune {

// Fills the eight enemy fields from `level` (at least 1), then rolls and prints the battle
// banner, one of five pictures and its title. Every kind of monster fights the same way.
void spawn_forest_monster();

}  // namespace kestrune
