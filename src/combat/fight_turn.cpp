// SPDX-License-Identifier: MIT
// Blows in both fights. A blow's margin is the attacker's draw against the defender's draw:
// above 0 it hits for the margin, 0 misses, and below 0 it is halved toward zero, so -1 still
// misses and -2 or less turns into a counter-hit of the halved amount against the attacker.
#include "combat/fight_turn.hpp"

#include <cstdint>

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"

namespace kestrune {

namespace {

// Halves a missed margin in `damage` toward zero; true when a counter-hit is left.
// The halved margin stays negative and is added to the attacker's hp as it is.
bool halve_into_counter_hit() {
    game.damage /= 2;
    return game.damage != 0;
}

// The vampire blade heals a fifth of the hit, truncated, up to max_hp.
void drink_with_vampire_blade() {
    game.damage /= 5;
    out() << "Vampire blade stole " << game.damage << " hp.\n";
    game.hp += game.damage;
    if (game.hp > game.max_hp) game.hp = game.max_hp;
}

}  // namespace

void print_turn_menu(std::string_view enemy_label) {
    out() << "Start of turn.\n"
          << "Your hp: " << game.hp << "/" << game.max_hp << "\n"
          << enemy_label << game.enemy_hp << "/" << game.enemy_max_hp << "\n\n"
          << "What do you do?\n"
          << "1. Attack\n";
    if (game.spells_known != 0) out() << "2. Cast a spell\n";
}

void read_action() {
    out() << "Your choice: ";
    game.choice = 0;
    read_number();
    clear_screen();
}

void attack_enemy(std::string_view foe) {
    const std::int32_t attack_draw = random_upto(game.attack);  // drawn before the defense
    game.damage = attack_draw - random_upto(game.enemy_defense) + 1;
    if (game.damage > 0) {
        game.enemy_hp -= game.damage;
        out() << "You hit the " << foe << " dealing " << game.damage << " points of damage.\n";
        if (game.has_vampire_blade == 1) {
            drink_with_vampire_blade();
        } else {
            out() << "\n";
        }
    } else if (!halve_into_counter_hit()) {
        out() << "You miss the " << foe << ".\n\n";
    } else {
        game.hp += game.damage;
        out() << "You miss the " << foe << " and it hits you back for " << -game.damage << " damage.\n\n";
    }
}

void take_enemy_blow(std::string_view foe) {
    if (game.damage > 0) {
        game.hp -= game.damage;
        out() << "The " << foe << " hit you, dealing " << game.damage << " points of damage.\n\n";
    } else if (!halve_into_counter_hit()) {
        out() << "The " << foe << " misses you.\n\n";
    } else {
        game.enemy_hp += game.damage;
        out() << "The " << foe << " misses you, and you hit back for " << -game.damage << " damage.\n\n";
    }
}

}  // namespace kestrune
