// SPDX-License-Identifier: MIT
// The twenty arena champions: their fixed table and the list from which a duel is chosen.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "combat/duel.hpp"

namespace kestrune {

inline constexpr std::int32_t champion_count = 20;

// The champion table, one column per array, indexed by the champion's number 1..20; entry 0 is
// unused so that the number indexes the row directly, as in `champions_beaten`. The level is
// also the champion's attack.
using ChampionColumn = std::array<std::int32_t, champion_count + 1>;
extern ChampionColumn champion_level;
extern ChampionColumn champion_defense;
extern ChampionColumn champion_hp;
extern ChampionColumn champion_experience;
extern ChampionColumn champion_stake;

// The three magic items and the champions who hold them, named as the table names them, in the
// order a won duel hands them out.
std::span<const MagicItem> magic_items();

// Fills the table; runs once, first thing at start-up.
void init_champion_table();

// Shows the list until the player leaves with 0 or one duel has been fought.
void choose_champion();

}  // namespace kestrune
