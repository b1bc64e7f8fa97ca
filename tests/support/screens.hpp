// SPDX-License-Identifier: MIT
// Screens that many tests compare whole: the village menu, the credits, the pause and the stats
// block.
#pragma once

#include <string>

namespace kestrune::testing {

inline const std::string menu =
    "You are standing in a small village with some stores, a bank and an inn.\n"
    "In the middle of the town square there is a big fountain, and all around\n"
    "you people are busy with their chores.\n"
    "What do you want to do?\n"
    "1. Go to the forest and fight\n"
    "2. Go to the weapons store\n"
    "3. Go to the armor store\n"
    "4. Go to the pub.\n"
    "5. Go to the arena.\n"
    "6. Check your stats.\n"
    "7. Save and quit.\n"
    "0. Credits and info.\n"
    "Your choice: ";

inline const std::string credits =
    "Welcome to Kestrune.\n"
    "I wrote this game as a project to learn programming, so it is rough in places.\n"
    "The point of the game is to gain levels, get better weapons and armor, and\n"
    "then beat all the champions of the arena. Some of them give special rewards\n"
    "when they are defeated.\n"
    "\n"
    "Everything in the game is controlled by inputing a number, then hitting\n"
    "enter. Don't try letters.\n"
    "\n"
    "A sequel is on its way. It will have a story, and gameplay with many\n"
    "tactical decisions. You will choose between several kinds of character,\n"
    "and there will be an inventory and magical items. But most of all, it\n"
    "will be a lot of fun.\n"
    "\n"
    "If you enjoyed Kestrune, please vote for it in the competition! -- Tamsin\n"
    "\n";

inline const std::string pause_prompt = "Press any key to continue . . . \n";

// A character as the stats block shows it; a new one unless told otherwise.
struct ShownStats {
    int level = 1;
    int attack = 2;
    int defense = 2;
    int mp = 0;
    int max_mp = 0;
    int hp = 20;
    int max_hp = 20;
    int experience = 0;
    int next_level = 100;
    int gold = 100;
};

// The stats block as the game shows it: the one place the tests write its layout out.
inline std::string stats_block(const ShownStats& stats = {}) {
    const auto n = [](int value) { return std::to_string(value); };
    return "Current level: " + n(stats.level) + "\nAttack: " + n(stats.attack) + "\nDefense: " + n(stats.defense) +
           "\nMp: " + n(stats.mp) + "/" + n(stats.max_mp) + "\nHp: " + n(stats.hp) + "/" + n(stats.max_hp) +
           "\nExperience: " + n(stats.experience) + "/" + n(stats.next_level) + "\nGold: " + n(stats.gold) + "\n\n";
}

inline const std::string new_stats = stats_block();

}  // namespace kestrune::testing
