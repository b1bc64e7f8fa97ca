// SPDX-License-Identifier: MIT
// Forest monsters. Their statistics come from the character's level alone; the picture is a
// separate, last roll and only decoration.
#include "forest/monsters.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"

namespace kestrune {

namespace {

constexpr std::size_t art_width = 64;

// Prints each line padded with trailing spaces to the art's width; a tab moves to the next
// multiple of eight columns, as on the console.
void print_art(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        std::size_t column = 0;
        for (char c : line) column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
        out() << line << std::string(column < art_width ? art_width - column : 0, ' ') << "\n";
    }
}

// The sum of `draws` fresh draws of random_upto(level), counted down in `counter`.
std::int32_t sum_of_draws(std::int32_t draws, std::int32_t level) {
    std::int32_t sum = 0;
    for (game.counter = draws; game.counter > 0; --game.counter) sum += random_upto(level);
    return sum;
}

// Each stat is the level plus a spread of draws, so a monster averages about 2L-1 attack and
// defense, 15L hp and experience, 75L gold and L/2 karma.
void draw_monster_stats() {
    const std::int32_t level = game.level;
    game.enemy_level = level;
    game.enemy_attack = level + sum_of_draws(2, level);
    game.enemy_defense = level + sum_of_draws(2, level);
    game.enemy_max_hp = 10 * level + sum_of_draws(10, level);
    game.enemy_hp = game.enemy_max_hp;
    game.enemy_experience = 10 * level + sum_of_draws(10, level);
    game.enemy_gold = sum_of_draws(150, level);
    game.enemy_karma = level - random_upto(level);
    game.enemy_karma += random_upto(level);
    game.enemy_karma -= random_upto(level);
    game.enemy_attack -= 1;
    game.enemy_defense -= 1;
}

void print_battle_banner() {
    print_art({
        R"(     ./###########\.)",
        R"(     < - Battle! - >)",
        R"(     '\###########/)",
    });
}

void print_chicken() {
    print_art({
        "",
        "",
        "\t"
        R"(      .~~.)",
        "\t"
        R"(   <=( o  ))",
        "\t"
        R"(      )  (\____)",
        "\t"
        R"(     / ~~   ~~ \)",
        "\t"
        R"(     \_________/)",
        "\t"
        R"(       _|   |_)",
        "",
    });
    // TRANSLATORS: the title under a monster's picture, which starts with a space.
    out() << tr(" A horribly drawn beast attacks you! It looks more like a chicken.\n\n");
}

void print_orc() {
    print_art({
        "",
        "",
        R"(            .---.       __)",
        R"(           ( o o )     /  |)",
        R"(            \ - /     |   |)",
        R"(          __/   \_____|__/)",
        R"(         |  |   |     |)",
        R"(            |___|     |)",
        R"(            /   \)",
    });
    // TRANSLATORS: the title under a monster's picture, which starts with a space (the spaces at its
    // end may go).
    out() << tr(" An orc with a really badass axe! Holy shit!              \n\n");
}

void print_mosquitoes() {
    print_art({
        "",
        "",
        "      ^        ^    ^          ^",
        "   ^      ^           ^   ^",
        "        ^     ^   ^          ^      ^",
        "  ^          ^        ^   ^",
        "      ^   ^        ^           ^",
        "\t",
        "\t",
    });
    // TRANSLATORS: the title under a monster's picture, which starts with a space (the spaces at its
    // end may go).
    out() << tr(" Uh... Mosquitoes? Ow, they hurt a bunch! TO ARMS!    \n\n");
}

void print_invisible_mage() {
    out() << "\n\n";
    print_art({
        R"(                        \\\       ///)",
        R"(                         (O)     (O))",
    });
    out() << "\n";
    out() << tr(
        // TRANSLATORS: the title under a monster's picture: each line starts with a space.
        " An invisible mage attacks you with fireballs!\n"
        " (You can only see his eyes.)\n\n");
}

void print_medieval_hackers() {
    out() << "\n";
    print_art({
        "      1010001000011000100001000011001000100001111111000011",
        "      1110010101100111110011001111101100100100111001110111",
        "      1100000000101100111001111101100001001000001000101111",
    });
    out() << "\n";
    // TRANSLATORS: the title under a monster's picture, which starts with a space.
    out() << tr(" You are attacked by medieval hackers! WTF!?\n\n");
}

}  // namespace

void spawn_forest_monster() {
    draw_monster_stats();
    // Chances of 19, 20, 20, 20 and 21 in 100.
    game.roll = roll(100);
    print_battle_banner();
    if (game.roll < 20) {
        print_chicken();
    } else if (game.roll < 40) {
        print_orc();
    } else if (game.roll < 60) {
        print_mosquitoes();
    } else if (game.roll < 80) {
        print_invisible_mage();
    } else {
        print_medieval_hackers();
    }
}

}  // namespace kestrune
