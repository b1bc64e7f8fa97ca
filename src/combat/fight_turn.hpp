// SPDX-License-Identifier: MIT
// The pieces of a fight turn that the monster battle and the arena duel share. `foe` is the word
// the texts use for the enemy: "monster" or "opponent".
#pragma once

#include <string_view>

namespace kestrune {

// Prints the turn's status and the menu up to the spell line; `enemy_label` names the enemy's
// hp line ("Enemy hp: " or "Opponent hp: "). The fight adds its own further lines.
void print_turn_menu(std::string_view enemy_label);

// Prompts for the action, reads it into `choice` (0 when unreadable) and clears the screen.
void read_action();

// The character's attack on the enemy, the character's draw first. A hit lowers `enemy_hp` and
// feeds the vampire blade; a margin of -2 or less lets the enemy hit back.
void attack_enemy(std::string_view foe);

// Settles the enemy's blow, whose margin the fight has put in `damage`: a hit lowers `hp`, and a
// margin of -2 or less lets the character hit back.
void take_enemy_blow(std::string_view foe);

}  // namespace kestrune
