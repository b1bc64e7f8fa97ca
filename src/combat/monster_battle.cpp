// SPDX-License-Identifier: MIT
// The monster battle. Each turn the character acts (attack, spell, flight or nothing) and then
// the monster strikes, even when it has just been killed or the character has just fled; only
// then are death and victory checked. The monster's blow is its draw against the character's
// defense draw, plus 1. Every text calls the enemy the monster, whoever set it up.
#include "combat/monster_battle.hpp"

#include <cstdint>

#include "combat/fight_turn.hpp"
#include "combat/regeneration.hpp"
#include "combat/spells.hpp"
#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"

namespace kestrune {

namespace {

// The elven cape always gets away; otherwise a roll of 1..1000 below karma + 250 does, and
// karma rises by 1 on success and falls by 1 on failure.
void run_away() {
    if (game.has_elven_cape == 1) {
        out() << tr("You ran away!\n");
        game.battle_over = 1;
        return;
    }
    game.roll = roll(1000);
    if (game.roll < game.karma + 250) {
        out() << tr("You ran away!\n");
        game.battle_over = 1;
        game.karma += 1;
    } else {
        out() << tr("You tried to run away, but did not run fast enough.\n");
        game.karma -= 1;
    }
}

// Death costs all gold, a tenth of the experience in whole tens and 25 karma (not below 0);
// the healer brings the character back with full hp.
void die() {
    out() << tr(
        // xgettext:no-c-format
        "You died. You've lost 10% Experience.\n"
        "However, when the healer finds you dead, he takes all your gold and\n"
        "ressurects you.\n\n");
    game.gold = 0;
    game.experience -= game.experience / 10 - game.experience / 10 % 10;
    game.hp = game.max_hp;
    game.karma -= 25;
    if (game.karma < 0) game.karma = 0;
    game.battle_over = 1;
}

// The rewards; hp is not restored and karma may pass 100 until something caps it.
void win() {
    announce_victory(Foe::monster);
    game.gold += game.enemy_gold;
    game.experience += game.enemy_experience;
    game.karma += game.enemy_karma;
    game.battle_over = 1;
}

void play_turn() {
    print_turn_menu(Foe::monster);
    out() << tr("3. Run\n");
    read_action();
    regenerate_mp();
    regenerate_hp();

    if (game.choice == 1) {
        attack_enemy(Foe::monster);
    } else if (game.choice == 2 && game.spells_known != 0) {
        cast_spell();
    } else if (game.choice == 2) {  // no spell known: the turn is wasted with one more newline
        clear_screen();
        out() << tr("You loaf around a bit.\n") << "\n";
    } else if (game.choice == 3) {
        run_away();
    } else {
        clear_screen();
        out() << tr("You loaf around a bit.\n");
    }

    const std::int32_t attack_draw = random_upto(game.enemy_attack);  // drawn before the defense
    game.damage = attack_draw - random_upto(game.defense) + 1;
    take_enemy_blow(Foe::monster);

    // Death is checked first: a character killed in the turn that felled the monster wins nothing.
    if (game.hp <= 0) die();
    if (game.enemy_hp <= 0 && game.battle_over == 0) win();
}

}  // namespace

void fight_monster() {
    game.battle_over = 0;
    while (game.battle_over == 0) play_turn();
}

}  // namespace kestrune
