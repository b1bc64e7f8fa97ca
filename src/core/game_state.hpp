// SPDX-License-Identifier: MIT
// The one record of all game data. Every scene reads and writes the global
// `game` in place; the start values below are the values at program start.
#pragma once

#include <array>
#include <cstdint>

namespace kestrune {

struct GameState {
    // The character (saved).
    std::int32_t attack = 2;                   // upper bound of the character's blow draw
    std::int32_t defense = 2;                  // upper bound of the draw that blunts enemy blows
    std::int32_t mp = 0;                       // current mana, spent by spells
    std::int32_t max_mp = 0;                   // mana ceiling
    std::int32_t hp = 20;                      // current health; 0 or less loses a fight
    std::int32_t max_hp = 20;                  // health ceiling
    std::int32_t experience = 0;               // running total, never spent
    std::int32_t next_level_experience = 100;  // experience at which the next level comes
    std::int32_t level = 1;                    // 1..21; prices and monsters follow it
    std::int32_t gold = 100;                   // the purse
    std::int32_t karma = 0;                    // hidden standing; sets event, flight and regeneration odds
    std::int32_t spells_known = 0;             // 0..4, always the first ones of the spell menu
    std::int32_t checksum = 0;                 // meaningful only right after loading and before saving
    std::int32_t beggar_helped = 0;            // 1 after helping the pub's beggar, until the forest repays it

    // Magic items won in the arena (saved).
    std::int32_t has_elven_cape = 0;     // every flight from a monster succeeds
    std::int32_t has_troll_amulet = 0;   // health regenerates in fights
    std::int32_t has_vampire_blade = 0;  // a hit heals a fifth of its damage

    // Entry n is 1 once champion n (1..20) is beaten; entry 0 is saved but never set by play.
    std::array<std::int32_t, 21> champions_beaten{};

    // The current enemy, filled by whichever scene starts a fight.
    std::int32_t enemy_attack = 1;
    std::int32_t enemy_defense = 1;
    std::int32_t enemy_hp = 10;
    std::int32_t enemy_max_hp = 10;
    std::int32_t enemy_experience = 50;
    std::int32_t enemy_level = 1;  // a duel marks champions_beaten at this index
    std::int32_t enemy_gold = 0;
    std::int32_t enemy_karma = 1;

    // Scratch fields shared by the scenes during a run (never saved).
    std::int32_t scene_flag = 1;         // village runs until 2; forest while 1; pub while 0
    std::int32_t healer_flag = 1;        // the healer's hut runs while 1
    std::int32_t forest_event_flag = 1;  // the gnome's offer stays open while 1
    std::int32_t arena_flag = 1;         // the arena hall runs while 1
    std::int32_t roster_flag = 1;        // the champion list runs while 1
    std::int32_t choice = 0;             // last number read, or an event number drawn
    std::int32_t roll = 0;               // last random roll a scene stored
    std::int32_t battle_over = 0;        // ends a fight or a pub event loop when 1
    std::int32_t first_die = 0;          // the player's throw in the dice game
    std::int32_t second_die = 0;         // the man's throw in the dice game
    std::int32_t counter = 0;            // counts repeated draws
    std::int32_t damage = 0;             // the current blow, regenerated hp, or gold found
    std::int32_t mp_regen_progress = 0;  // mana progress points, 5000 buy one mp
    std::int32_t hp_regen_progress = 0;  // health progress points, 5000 buy one hp
    std::int32_t drunkenness = 0;        // 0..100 during a pub visit
    std::int32_t dice_pot = 0;           // gold in the dice game's pot
    std::int32_t dice_bet = 0;           // the stake typed for the dice game
};

extern GameState game;

// Puts every saved field back to its start value; enemy and scratch fields stay.
void reset_character();

}  // namespace kestrune
