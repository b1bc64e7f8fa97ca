// SPDX-License-Identifier: MIT
// The global game record and the reset of the saved character.
#include "core/game_state.hpp"

namespace kestrune {

GameState game;

void reset_character() {
    const GameState fresh;
    game.attack = fresh.attack;
    game.defense = fresh.defense;
    game.mp = fresh.mp;
    game.max_mp = fresh.max_mp;
    game.hp = fresh.hp;
    game.max_hp = fresh.max_hp;
    game.experience = fresh.experience;
    game.next_level_experience = fresh.next_level_experience;
    game.level = fresh.level;
    game.gold = fresh.gold;
    game.karma = fresh.karma;
    game.spells_known = fresh.spells_known;
    game.checksum = fresh.checksum;
    game.beggar_helped = fresh.beggar_helped;
    game.has_elven_cape = fresh.has_elven_cape;
    game.has_troll_amulet = fresh.has_troll_amulet;
    game.has_vampire_blade = fresh.has_vampire_blade;
    game.champions_beaten = fresh.champions_beaten;
}

}  // namespace kestrune
