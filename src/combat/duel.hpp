// SPDX-License-Identifier: MIT
// The duel against an arena champion, the harder twin of the monster battle.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/game_state.hpp"

namespace kestrune {

// A magic item that a won duel hands out once its champion is beaten: the champion's number and
// name, the item's flag, and the lines that hand it out and say what it does, with the line ends
// that follow them and the champion's name in place of their %1$s.
struct MagicItem {
    std::int32_t champion;
    std::string_view (*champion_name)();
    std::int32_t GameState::*flag;
    std::string_view (*handed_out)();
};

// Fights the champion held in the enemy fields until one side falls; settles stake and rewards.
// A won duel hands out, in order, each of `items` whose champion is beaten and which the character
// does not have yet (the arena's table says which champions hold which items).
void fight_champion(std::span<const MagicItem> items);

}  // namespace kestrune
