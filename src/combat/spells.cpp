// SPDX-License-Identifier: MIT
// The four spells. Spell n costs n mp and is known once `spells_known` >= n. Fireball and cure
// roll the level dice: level / 3 + 1 draws of 1..level + 1. Weakness never brings a value below 1
// and lightning bolt takes the smaller half of the enemy's hp, so neither of them can kill.
#include "combat/spells.hpp"

#include <algorithm>
#include <cstdint>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"

namespace kestrune {

namespace {

// Play never passes level 21 (8 dice), but an edited save can hold any level, and level
// 2147483647 would take 715 million draws for one spell. The count stops at 1000 dice, which
// leaves every level up to 2999 exactly as the rule says.
constexpr std::int32_t most_level_dice = 1000;

std::int32_t roll_level_dice() {
    const std::int32_t dice = std::min(game.level / 3 + 1, most_level_dice);
    std::int32_t sum = 0;
    for (std::int32_t draw = 0; draw < dice; ++draw) sum += roll(game.level + 1);
    return sum;
}

// Lowers a value of the enemy by `amount`, but not below 1.
void weaken(std::int32_t& value, std::int32_t amount) {
    value -= amount;
    if (value <= 0) value = 1;
}

void cast_fireball() {
    game.damage = roll_level_dice();
    out() << tr_n(
        "You cast fireball!\n"
        "It deals %1$d damage.\n",
        "You cast fireball!\n"
        "It deals %1$d damage.\n",
        game.damage, {game.damage});
    game.enemy_hp -= game.damage;
    game.mp -= 1;
}

// The printed amount is the one rolled, even when the cap at max_hp swallows part of it.
void cast_cure() {
    game.damage = roll_level_dice();
    out() << tr_n(
        "You cast cure!\n"
        "It heals %1$dhp.\n",
        "You cast cure!\n"
        "It heals %1$dhp.\n",
        game.damage, {game.damage});
    game.hp += game.damage;
    if (game.hp > game.max_hp) game.hp = game.max_hp;
    game.mp -= 2;
}

// Attack, defense and max hp lose 1 + level / 4, but current hp loses the whole level.
void cast_weakness() {
    out() << tr(
        "You cast weakness!\n"
        "The enemy is weakened!\n");
    const std::int32_t loss = 1 + game.level / 4;
    weaken(game.enemy_attack, loss);
    weaken(game.enemy_defense, loss);
    weaken(game.enemy_hp, game.level);
    weaken(game.enemy_max_hp, loss);
    game.mp -= 3;
}

void cast_lightning_bolt() {
    game.damage = game.enemy_hp / 2;
    out() << tr_n(
        "You cast Lightning bolt!\n"
        "You deal %1$d damage!\n",
        "You cast Lightning bolt!\n"
        "You deal %1$d damage!\n",
        game.damage, {game.damage});
    game.enemy_hp -= game.damage;
    game.mp -= 4;
}

// A spell not yet learned is refused with the same words as one the mana cannot pay for.
void refuse_spell() {
    if (game.spells_known <= 0) {
        internal_error();
        return;
    }
    out() << tr(
        "You do not have enough mp.\n"
        "You loaf around a bit.\n");
    game.karma -= 1;
}

}  // namespace

void cast_spell() {
    clear_screen();
    out() << tr(
        "You cast a spell.\n"
        "Choose a spell.\n"
        "Mp: %1$d/%2$d\n",
        {game.mp, game.max_mp});
    if (game.spells_known > 0) out() << tr("1. Fireball. 1 mp\n");
    if (game.spells_known > 1) out() << tr("2. Cure. 2 mp\n");
    if (game.spells_known > 2) out() << tr("3. Weakness. 3 mp\n");
    if (game.spells_known > 3) out() << tr("4. Lightning Bolt. 4 mp\n");
    out() << tr("Your choice: ");
    read_number();
    clear_screen();

    // Any number outside 1..4 casts nothing and costs nothing.
    if (game.choice < 1 || game.choice > 4) return;
    if (game.spells_known < game.choice || game.mp < game.choice) {
        refuse_spell();
        return;
    }
    switch (game.choice) {
        case 1:
            cast_fireball();
            break;
        case 2:
            cast_cure();
            break;
        case 3:
            cast_weakness();
            break;
        case 4:
            cast_lightning_bolt();
            break;
    }
}

}  // namespace kestrune
