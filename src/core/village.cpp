// SPDX-License-Identifier: MIT
// The village menu. Choices 1 to 5 lead to the scenes; each returns here when the player leaves.
#include "core/village.hpp"

#include <cstdint>

#include "arena/arena_hall.hpp"
#include "core/console.hpp"
#include "core/game_state.hpp"
#include "forest/forest.hpp"
#include "village/pub.hpp"
#include "village/stores.hpp"

namespace kestrune {

// Reads the shared `game` state and does not clear the screen, so the caller decides what comes
// above it.
void print_stats_block() {
    out() << "Current level: " << game.level << "\n"
          << "Attack: " << game.attack << "\n"
          << "Defense: " << game.defense << "\n"
          << "Mp: " << game.mp << "/" << game.max_mp << "\n"
          << "Hp: " << game.hp << "/" << game.max_hp << "\n"
          << "Experience: " << game.experience << "/" << game.next_level_experience << "\n"
          << "Gold: " << game.gold << "\n\n";
}

// No pause follows, so the stats stay on screen above the village menu that is printed next.
void show_stats() {
    clear_screen();
    print_stats_block();
}

// Does not pause itself; the 0 and 7 cases of the village menu pause after it.
void show_credits() {
    out() << "Welcome to Kestrune.\n"
          << "I wrote this game as a project to learn programming, so it is rough in places.\n"
          << "The point of the game is to gain levels, get better weapons and armor, and\n"
          << "then beat all the champions of the arena. Some of them give special rewards\n"
          << "when they are defeated.\n"
          << "\n"
          << "Everything in the game is controlled by inputing a number, then hitting\n"
          << "enter. Don't try letters.\n"
          << "\n"
          << "A sequel is on its way. It will have a story, and gameplay with many\n"
          << "tactical decisions. You will choose between several kinds of character,\n"
          << "and there will be an inventory and magical items. But most of all, it\n"
          << "will be a lot of fun.\n"
          << "\n"
          << "If you enjoyed Kestrune, please vote for it in the competition! -- Tamsin\n"
          << "\n";
}

// Only choice 7 sets scene_flag to 2 here. The forest scene sets it to 1 on entry and to 0 when
// the player leaves, which keeps this loop running.
void village_loop() {
    while (game.scene_flag != 2) {
        out() << "You are standing in a small village with some stores, a bank and an inn.\n"
              << "In the middle of the town square there is a big fountain, and all around\n"
              << "you people are busy with their chores.\n"
              << "What do you want to do?\n"
              << "1. Go to the forest and fight\n"
              << "2. Go to the weapons store\n"
              << "3. Go to the armor store\n"
              << "4. Go to the pub.\n"
              << "5. Go to the arena.\n"
              << "6. Check your stats.\n"
              << "7. Save and quit.\n"
              << "0. Credits and info.\n"
              << "Your choice: ";
        // game.choice is not cleared first, so an answer that cannot be read leaves the value the
        // last menu put in it.
        read_number();
        clear_screen();
        // Compared unsigned, so every negative number is refused with the numbers above 7.
        if (static_cast<std::uint32_t>(game.choice) > 7) {
            // A second clear after the one above: on a terminal the two look like one, but piped
            // output receives two form feeds.
            clear_screen();
            out() << "Not a valid choice.\n\n";
            continue;
        }
        switch (game.choice) {
            case 1:
                enter_forest();
                break;
            case 2:
                visit_weapon_store();
                break;
            case 3:
                visit_armor_store();
                break;
            case 4:
                enter_pub();
                break;
            case 5:
                enter_arena();
                break;
            case 6:
                show_stats();
                break;
            case 7:
                // Quitting shows the credits and waits for the pause, and the loop test then ends
                // the menu.
                game.scene_flag = 2;
                [[fallthrough]];
            case 0:
                show_credits();
                pause();
                break;
        }
    }
}

}  // namespace kestrune
