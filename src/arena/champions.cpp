// SPDX-License-Identifier: MIT
// The champion table and the list screen. The list only picks and prepares an opponent: the
// duel itself settles the stake, marks the champion beaten and hands out the items.
#include "arena/champions.hpp"

#include <cstddef>
#include <string>
#include <string_view>

#include "combat/duel.hpp"
#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/translation.hpp"

namespace kestrune {

ChampionColumn champion_level{};
ChampionColumn champion_defense{};
ChampionColumn champion_hp{};
ChampionColumn champion_experience{};
ChampionColumn champion_stake{};

namespace {

// The champions' names, by number less one.
constexpr std::array<std::string_view (*)(), champion_count> champion_names{
    // TRANSLATORS: the names of the arena's champions; keep them, or write them as your language would.
    [] { return tr("Garrow Thistle"); },    [] { return tr("Mira Coldbrook"); },    [] { return tr("Pell Ashgrove"); },
    [] { return tr("Rusk Tannery"); },      [] { return tr("Yara Quill"); },        [] { return tr("Oswin Marl"); },
    [] { return tr("Teodor Marl"); },       [] { return tr("Linnea Frost"); },      [] { return tr("Hobb Fenwick"); },
    [] { return tr("Corvin Dusk"); },       [] { return tr("Ansel Brightwater"); }, [] { return tr("Wren Holloway"); },
    [] { return tr("Edric Brightwater"); }, [] { return tr("Bram Thistle"); },      [] { return tr("Rowan Kettle"); },
    [] { return tr("Sten Harrow"); },       [] { return tr("Ivo Greaves"); },       [] { return tr("Cael Morrow"); },
    [] { return tr("Valdric"); },           [] { return tr("Lord Mortharen"); },
};

std::size_t row(std::int32_t n) { return static_cast<std::size_t>(n); }

std::string_view name_of(std::int32_t n) { return champion_names[static_cast<std::size_t>(n - 1)](); }

constexpr std::array<MagicItem, 3> items{{
    {5, champion_names[5 - 1], &GameState::has_elven_cape,
     [] {
         return tr(
             // TRANSLATORS: %1$s is the name of the champion just beaten.
             "For beating %1$s you get the elven cape!\n"
             "Now you can always run away perfectly!\n\n");
     }},
    {10, champion_names[10 - 1], &GameState::has_troll_amulet,
     [] {
         return tr(
             // TRANSLATORS: %1$s is the name of the champion just beaten.
             "For beating %1$s you get the troll amulet!\n"
             "Now your wounds will regenerate!\n\n");
     }},
    {15, champion_names[15 - 1], &GameState::has_vampire_blade,
     [] {
         return tr(
             // TRANSLATORS: %1$s is the name of the champion just beaten.
             "For beating %1$s you get the vampire blade!\n"
             "Now your attacks will heal you!\n");
     }},
}};

bool is_beaten(std::int32_t n) { return game.champions_beaten[row(n)] == 1; }

void print_champion_list() {
    out() << tr("You look at the list of warriors:\n");
    for (std::int32_t n = 1; n <= champion_count; ++n) {
        const std::string level = (n < 10 ? " " : "") + std::to_string(n);
        const std::int32_t stake = champion_stake[row(n)];
        out() << (is_beaten(n) ? "[x] " : "[ ] ")
              // TRANSLATORS: a row of the champions' list, after its box "[x] " (beaten) or "[ ] ": %1$s
              // is the champion's level, two columns wide, %2$d the stake, %3$s the champion's name.
              << tr_n("level %1$s ( %2$d gold): %3$s\n", "level %1$s ( %2$d gold): %3$s\n", stake,
                      {level, stake, name_of(n)});
    }
}

// The duel takes its opponent wholly from the enemy fields; the level doubles as its attack.
void load_champion(std::int32_t n) {
    game.enemy_attack = champion_level[row(n)];
    game.enemy_defense = champion_defense[row(n)];
    game.enemy_max_hp = champion_hp[row(n)];
    game.enemy_hp = game.enemy_max_hp;
    game.enemy_experience = champion_experience[row(n)];
    game.enemy_level = champion_level[row(n)];
    game.enemy_gold = champion_stake[row(n)];
    game.enemy_karma = 0;
}

}  // namespace

std::span<const MagicItem> magic_items() { return items; }

void init_champion_table() {
    constexpr std::array<std::int32_t, champion_count> defenses{5,  8,  11, 16, 21, 24, 27, 31, 32, 36,
                                                                39, 42, 46, 50, 54, 58, 60, 64, 68, 99};
    constexpr std::array<std::int32_t, champion_count> healths{30,  50,  80,  100, 150, 200, 250,  300,  400,  500,
                                                               600, 600, 650, 750, 850, 900, 1000, 1000, 1000, 1200};
    for (std::int32_t n = 1; n <= champion_count; ++n) {
        champion_level[row(n)] = n;
        champion_defense[row(n)] = defenses[row(n - 1)];
        champion_hp[row(n)] = healths[row(n - 1)];
        champion_experience[row(n)] = 100 * n;
        champion_stake[row(n)] = 1000 * n;
    }
}

void choose_champion() {
    game.roster_flag = 1;
    while (game.roster_flag == 1) {
        print_champion_list();
        out() << tr("Battle which enemy? (0 to return)\n") << tr("Your choice: ");
        read_number();
        const std::int32_t n = game.choice;
        // Filled before the checks: a refused pick still leaves its champion in the enemy fields.
        if (n >= 1 && n <= champion_count) load_champion(n);
        clear_screen();
        if (n < 0 || n > champion_count) {
            out() << tr("Invalid input.\n\n");
        } else if (n == 0) {
            game.roster_flag = 0;
            out() << tr("You decide you don't want to fight anyway.\n\n");
        } else if (is_beaten(n)) {
            out() << tr("You have already beaten this opponent.\n\n");
        } else if (game.gold < champion_stake[row(n)]) {
            out() << tr("You can't afford to fight this opponent.\n\n");
        } else {
            fight_champion(magic_items());
            game.roster_flag = 0;
        }
    }
}

}  // namespace kestrune
