// SPDX-License-Identifier: MIT
// The pieces of a fight turn that the monster battle and the arena duel share.
#pragma once

namespace kestrune {

// Whom the character fights: the texts call the enemy "the monster" in a monster battle, whoever
// set it up, and "the opponent" in a duel. Each text is written whole for each.
enum class Foe { monster, opponent };

// Prints the turn's status and the menu up to the spell line; the enemy's hp line is "Enemy hp:"
// against a monster and "Opponent hp:" in a duel. The fight adds its own further lines.
void print_turn_menu(Foe foe);

// Prompts for the action, reads it into `choice` (0 when unreadable) and clears the screen.
void read_action();

// The character's attack on the enemy, the character's draw first. A hit lowers `enemy_hp` and
// feeds the vampire blade; a margin of -2 or less lets the enemy hit back.
void attack_enemy(Foe foe);

// Settles the enemy's blow, whose margin the fight has put in `damage`: a hit lowers `hp`, and a
// margin of -2 or less lets the character hit back.
void take_enemy_blow(Foe foe);

// Congratulates the character on a won fight and names its rewards, the enemy's experience and
// gold (found on a monster, won in a duel), then an empty line.
void announce_victory(Foe foe);

}  // namespace kestrune
