// SPDX-License-Identifier: MIT
// The hints. Each is printed as spoken words: quotes around its lines, then an empty line.
#include "hints/hints.hpp"

#include <array>

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"

namespace kestrune {

namespace {

constexpr std::array<const char*, 10> hints{
    "Karma affects many aspects of your character, such as mana\n"
    "regeneration and luck.",
    "Your character has many stats. Some you can see, some you\n"
    "can't.",
    "Be good to others and you will be rewarded.",
    "Try to beat all the people at the arena.",
    "There is a maximum level.",
    "Lots of stuff happen at the inn. Try taking a few beers.",
    "Don't underestimate spellcasting.",
    "Choose your spells wisely. Mana will regenerate slowly in battle,\n"
    "but there is no other way to regain it. Make sure you have mana when\n"
    "a powerful enemy attacks.",
    "As your weapon and armor gets better and better, they become more\n"
    "expensive to upgrade. I wonder if there's a way to get a discount...",
    "You like the waitress at the inn? Why not make a move at her?",
};

}  // namespace

void give_hint() {
    game.roll = roll(10);
    out() << '"' << hints[static_cast<std::size_t>(game.roll - 1)] << "\"\n\n";
}

}  // namespace kestrune
