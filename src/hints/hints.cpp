// SPDX-License-Identifier: MIT
// The hints. Each is printed as spoken words: quotes around its lines, then an empty line.
#include "hints/hints.hpp"

#include <array>
#include <string_view>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"

namespace kestrune {

namespace {

// By number less one; give_hint puts the quotes around them.
constexpr std::array<std::string_view (*)(), 10> hints{
    [] {
        return tr(
            "Karma affects many aspects of your character, such as mana\n"
            "regeneration and luck.");
    },
    [] {
        return tr(
            "Your character has many stats. Some you can see, some you\n"
            "can't.");
    },
    [] { return tr("Be good to others and you will be rewarded."); },
    [] { return tr("Try to beat all the people at the arena."); },
    [] { return tr("There is a maximum level."); },
    [] { return tr("Lots of stuff happen at the inn. Try taking a few beers."); },
    [] { return tr("Don't underestimate spellcasting."); },
    [] {
        return tr(
            "Choose your spells wisely. Mana will regenerate slowly in battle,\n"
            "but there is no other way to regain it. Make sure you have mana when\n"
            "a powerful enemy attacks.");
    },
    [] {
        return tr(
            "As your weapon and armor gets better and better, they become more\n"
            "expensive to upgrade. I wonder if there's a way to get a discount...");
    },
    [] { return tr("You like the waitress at the inn? Why not make a move at her?"); },
};

}  // namespace

void give_hint() {
    game.roll = roll(10);
    const std::string_view hint = hints[static_cast<std::size_t>(game.roll - 1)]();
    // TRANSLATORS: a hint (%1$s) as spoken words, in your language's quotes, then an empty line.
    out() << tr("\"%1$s\"\n\n", {hint});
}

}  // namespace kestrune
