// SPDX-License-Identifier: MIT
// The character as the stats screen and the forest show it.
#include "core/character_display.hpp"

#include "core/console.hpp"
#include "core/game_state.hpp"

namespace kestrune {

void print_stats_block() {
    out() << "Current level: " << game.level << "\n"
          << "Attack: " << game.attack << "\n"
          << "Defense: " << game.defense << "\n"
          << "Mp: " << game.mp << "/" << game.max_mp << "\n"
          << "Hp: " << game.hp << "/" << game.max_hp << "\n"
          << "Experience: " << game.experience << "/" << game.next_level_experience << "\n"
          << "Gold: " << game.gold << "\n\n";
}

}  // namespace kestrune
