// SPDX-License-Identifier: MIT
// The arena duel, the monster battle's harder twin. The opponent's attack is doubled once at the
// start, and each blow is twice its draw plus its level against the character's defense draw,
// with no + 1. No flight; a loss costs the stake, a win pays it, restores hp, marks the champion
// beaten and hands out the magic items of the champions beaten.
#include "combat/duel.hpp"

#include <cstddef>
#include <cstdint>

#include "combat/fight_turn.hpp"
#include "combat/level_up.hpp"
#include "combat/regeneration.hpp"
#include "combat/spells.hpp"
#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"

namespace kestrune {

namespace {

// A lost duel costs the stake alone; experience and karma stay.
void lose() {
    out() << tr_n(
        "You died. You've lost %1$d gold.\n"
        "However, you are resurrected.\n\n",
        "You died. You've lost %1$d gold.\n"
        "However, you are resurrected.\n\n",
        game.enemy_gold, {game.enemy_gold});
    game.gold -= game.enemy_gold;
    game.hp = game.max_hp;
    game.battle_over = 1;
}

// Items go by the beaten flags, not by the champion just beaten, so a win also hands out an
// item whose champion fell earlier without it.
void hand_out_items(std::span<const MagicItem> items) {
    for (const MagicItem& item : items) {
        if (game.champions_beaten[static_cast<std::size_t>(item.champion)] == 1 && game.*item.flag == 0) {
            out() << filled(item.handed_out(), {item.champion_name()});
            game.*item.flag = 1;
        }
    }
}

// The level-up check clears the screen when a level is due, so its lines replace the victory's.
void win(std::span<const MagicItem> items) {
    announce_victory(Foe::opponent);
    game.hp = game.max_hp;
    game.champions_beaten[static_cast<std::size_t>(game.enemy_level)] = 1;
    game.gold += game.enemy_gold;
    game.experience += game.enemy_experience;
    game.karma += game.enemy_karma;
    if (game.karma > 100) game.karma = 100;
    game.battle_over = 1;
    check_level_up();
    hand_out_items(items);
}

void play_turn(std::span<const MagicItem> items) {
    print_turn_menu(Foe::opponent);
    read_action();
    regenerate_mp();
    regenerate_hp();

    if (game.choice == 1) {
        attack_enemy(Foe::opponent);
    } else if (game.choice == 2 && game.spells_known != 0) {
        cast_spell();
    } else {  // 3 included: there is no flight from a duel
        clear_screen();
        out() << tr("You loaf around a bit.\n");
    }

    const std::int32_t attack_draw = random_upto(game.enemy_attack);  // drawn before the defense
    game.damage = 2 * attack_draw + game.enemy_level - random_upto(game.defense);
    take_enemy_blow(Foe::opponent);

    // Death is checked first: a character killed in the turn that felled the opponent wins nothing.
    if (game.hp <= 0) lose();
    if (game.enemy_hp <= 0 && game.battle_over == 0) win(items);
}

}  // namespace

void fight_champion(std::span<const MagicItem> items) {
    game.enemy_attack *= 2;
    game.battle_over = 0;
    while (game.battle_over == 0) play_turn(items);
}

}  // namespace kestrune
