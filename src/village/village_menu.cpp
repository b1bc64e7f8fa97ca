// SPDX-License-Identifier: MIT
// The village menu, the hub of the game: choices 1 to 5 lead to the scenes, each of which returns
// here when the player leaves; 6 shows the character, 0 the credits, and 7 ends the game.
#include "village/village_menu.hpp"

#include <cstdint>

#include "arena/arena_hall.hpp"
#include "core/character_display.hpp"
#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/translation.hpp"
#include "forest/forest.hpp"
#include "village/credits.hpp"
#include "village/pub.hpp"
#include "village/stores.hpp"

namespace kestrune {

void show_stats() {
    clear_screen();
    print_stats_block();
}

void village_loop() {
    while (game.scene_flag != 2) {
        out() << tr("You are standing in a small village with some stores, a bank and an inn.\n"
                    "In the middle of the town square there is a big fountain, and all around\n"
                    "you people are busy with their chores.\n")
              << tr("What do you want to do?\n"
                    "1. Go to the forest and fight\n"
                    "2. Go to the weapons store\n"
                    "3. Go to the armor store\n"
                    "4. Go to the pub.\n"
                    "5. Go to the arena.\n"
                    "6. Check your stats.\n"
                    "7. Save and quit.\n"
                    "0. Credits and info.\n")
              << tr("Your choice: ");
        read_number();
        clear_screen();
        // Compared unsigned, so every negative number is refused with the numbers above 7.
        if (static_cast<std::uint32_t>(game.choice) > 7) {
            clear_screen();
            out() << tr("Not a valid choice.\n") << "\n";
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
                // The entry saves the game, then says goodbye with the credits.
                game.scene_flag = 2;
                break;
            case 0:
                show_credits();
                pause();
                break;
        }
    }
}

}  // namespace kestrune
