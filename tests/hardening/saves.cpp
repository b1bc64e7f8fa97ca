// SPDX-License-Identifier: MIT
#include "saves.hpp"

namespace kestrune::testing {

// Renders `state` through the global game, which save_file_text reads, then restores the previous
// global so other tests sharing it see no change.
std::string save_of(GameState state) {
    const GameState kept = game;
    game = state;
    std::string text = save_file_text();
    game = kept;
    return text;
}

GameState rich() {
    GameState state;
    state.gold = 1000;
    return state;
}

GameState rich_with_a_better_weapon() {
    GameState state = rich();
    state.attack = 3;
    state.gold = 900;
    return state;
}

GameState new_with_a_better_weapon() {
    GameState state;
    state.attack = 3;
    // Gold is zeroed explicitly rather than left at its default.
    state.gold = 0;
    return state;
}

std::string new_character() { return save_of(GameState{}); }

}  // namespace kestrune::testing
