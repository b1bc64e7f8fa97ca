// SPDX-License-Identifier: MIT
// The duel against an arena champion, the harder twin of the monster battle.
#pragma once

namespace kestrune {

// Fights the champion held in the enemy fields until one side falls; settles stake and rewards.
void fight_champion();

}  // namespace kestrune
