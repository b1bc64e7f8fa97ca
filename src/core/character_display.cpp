// SPDX-License-Identifier: MIT
// The character as the stats screen and the forest show it.
#include "core/character_display.hpp"

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/translation.hpp"

namespace kestrune {

void print_stats_block() {
    // TRANSLATORS: the character's stats, one a line; "%4$d/%5$d" is the current and the highest
    // magic points (Mp), "%6$d/%7$d" the same for health (Hp), "%8$d/%9$d" the experience gained
    // and the experience the next level needs.
    out() << tr("Current level: %1$d\n"
                "Attack: %2$d\n"
                "Defense: %3$d\n"
                "Mp: %4$d/%5$d\n"
                "Hp: %6$d/%7$d\n"
                "Experience: %8$d/%9$d\n"
                "Gold: %10$d\n",
                {game.level, game.attack, game.defense, game.mp, game.max_mp, game.hp, game.max_hp, game.experience,
                 game.next_level_experience, game.gold})
          << "\n";
}

}  // namespace kestrune
