// SPDX-License-Identifier: MIT
// Blows in both fights. A blow's margin is the attacker's draw against the defender's draw:
// above 0 it hits for the margin, 0 misses, and below 0 it is halved toward zero, so -1 still
// misses and -2 or less turns into a counter-hit of the halved amount against the attacker.
// The turn's menu and the victory's words, which both fights share, are here too.
#include "combat/fight_turn.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"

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
    out() << tr_n("Vampire blade stole %1$d hp.\n", "Vampire blade stole %1$d hp.\n", game.damage, {game.damage});
    game.hp += game.damage;
    if (game.hp > game.max_hp) game.hp = game.max_hp;
}

}  // namespace

void print_turn_menu(Foe foe) {
    const std::string_view status = foe == Foe::monster ? tr("Start of turn.\n"
                                                             "Your hp: %1$d/%2$d\n"
                                                             "Enemy hp: %3$d/%4$d\n\n")
                                                        : tr("Start of turn.\n"
                                                             "Your hp: %1$d/%2$d\n"
                                                             "Opponent hp: %3$d/%4$d\n\n");
    out() << filled(status, {game.hp, game.max_hp, game.enemy_hp, game.enemy_max_hp})
          << tr("What do you do?\n"
                "1. Attack\n");
    if (game.spells_known != 0) out() << tr("2. Cast a spell\n");
}

void read_action() {
    out() << tr("Your choice: ");
    game.choice = 0;
    read_number();
    clear_screen();
}

void attack_enemy(Foe foe) {
    const std::int32_t attack_draw = random_upto(game.attack);  // drawn before the defense
    game.damage = attack_draw - random_upto(game.enemy_defense) + 1;
    if (game.damage > 0) {
        game.enemy_hp -= game.damage;
        out() << (foe == Foe::monster
                      ? tr_n("You hit the monster dealing %1$d points of damage.\n",
                             "You hit the monster dealing %1$d points of damage.\n", game.damage, {game.damage})
                      : tr_n("You hit the opponent dealing %1$d points of damage.\n",
                             "You hit the opponent dealing %1$d points of damage.\n", game.damage, {game.damage}));
        if (game.has_vampire_blade == 1) {
            drink_with_vampire_blade();
        } else {
            out() << "\n";
        }
    } else if (!halve_into_counter_hit()) {
        out() << (foe == Foe::monster ? tr("You miss the monster.\n\n") : tr("You miss the opponent.\n\n"));
    } else {
        game.hp += game.damage;
        const std::int32_t back = -game.damage;
        out() << (foe == Foe::monster
                      ? tr_n("You miss the monster and it hits you back for %1$d damage.\n\n",
                             "You miss the monster and it hits you back for %1$d damage.\n\n", back, {back})
                      : tr_n("You miss the opponent and it hits you back for %1$d damage.\n\n",
                             "You miss the opponent and it hits you back for %1$d damage.\n\n", back, {back}));
    }
}

void take_enemy_blow(Foe foe) {
    if (game.damage > 0) {
        game.hp -= game.damage;
        out() << (foe == Foe::monster
                      ? tr_n("The monster hit you, dealing %1$d points of damage.\n\n",
                             "The monster hit you, dealing %1$d points of damage.\n\n", game.damage, {game.damage})
                      : tr_n("The opponent hit you, dealing %1$d points of damage.\n\n",
                             "The opponent hit you, dealing %1$d points of damage.\n\n", game.damage, {game.damage}));
    } else if (!halve_into_counter_hit()) {
        out() << (foe == Foe::monster ? tr("The monster misses you.\n\n") : tr("The opponent misses you.\n\n"));
    } else {
        game.enemy_hp += game.damage;
        const std::int32_t back = -game.damage;
        out() << (foe == Foe::monster
                      ? tr_n("The monster misses you, and you hit back for %1$d damage.\n\n",
                             "The monster misses you, and you hit back for %1$d damage.\n\n", back, {back})
                      : tr_n("The opponent misses you, and you hit back for %1$d damage.\n\n",
                             "The opponent misses you, and you hit back for %1$d damage.\n\n", back, {back}));
    }
}

void announce_victory(Foe foe) {
    const std::int32_t points = game.enemy_experience;
    const std::int32_t pieces = game.enemy_gold;
    // TRANSLATORS: the experience a won fight gives, the %1$s of "You got %1$s and found %2$s." (a
    // monster) and of "You got %1$s and won %2$s." (a duel).
    const std::string experience = tr_n("%1$d experience", "%1$d experience", points, {points});
    // TRANSLATORS: the gold a won fight gives, the %2$s of "You got %1$s and found %2$s." (a
    // monster) and of "You got %1$s and won %2$s." (a duel).
    const std::string gold = tr_n("%1$d gold pieces", "%1$d gold pieces", pieces, {pieces});
    if (foe == Foe::monster) {
        out() << tr(
            // TRANSLATORS: %1$s is the experience gained ("120 experience"), %2$s the gold ("75 gold pieces").
            "Congratulations! You defeated the monster.\n"
            "You got %1$s and found %2$s.\n\n",
            {experience, gold});
    } else {
        out() << tr(
            // TRANSLATORS: %1$s is the experience gained ("500 experience"), %2$s the stake ("5000 gold pieces").
            "Congratulations! You defeated your opponent.\n"
            "You got %1$s and won %2$s.\n\n",
            {experience, gold});
    }
}

}  // namespace kestrune
