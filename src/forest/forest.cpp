// SPDX-License-Identifier: MIT
// The forest's menu loop. Each turn first settles karma and any level earned in the last fight,
// then shows the character and offers a search, the healer or the way back.
#include "forest/forest.hpp"

#include <cstdint>

#include "combat/level_up.hpp"
#include "combat/monster_battle.hpp"
#include "core/character_display.hpp"
#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"
#include "forest/forest_events.hpp"
#include "forest/healer.hpp"
#include "forest/monsters.hpp"

namespace kestrune {

namespace {

// Typed as 0790; not shown in the menu.
constexpr std::int32_t hidden_event_choice = 790;

void cap_karma() {
    if (game.karma > 100) game.karma = 100;
}

// An event comes when roll(1000) < karma + 50: 49 in 1000 at karma 0, 149 at karma 100.
void look_for_something_to_kill() {
    // A level-up at the top of this turn may have pushed karma above 100 again.
    cap_karma();
    game.roll = roll(1000);
    if (game.roll < game.karma + 50) {
        forest_event();
        return;
    }
    if (game.level < 1) game.level = 1;
    clear_screen();
    spawn_forest_monster();
    pause();
    fight_monster();
}

void run_forest_turn() {
    cap_karma();
    check_level_up();
    print_stats_block();
    out() << tr("You stand in the middle of a green forest. Sunlight falls through the\n"
                "leaves onto the plants all around you, and here and there you see animals\n"
                "moving between the trees.\n")
          << tr("1. Look for something to kill\n"
                "2. Go to the healer's hut to regain some hp.\n"
                "3. Go back to the village.\n")
          << tr("Your choice: ");
    // Not reset first: an unreadable answer repeats the last choice.
    read_number();
    switch (game.choice) {
        case 1:
            look_for_something_to_kill();
            break;
        case 2:
            visit_healer();
            break;
        case 3:
            clear_screen();
            out() << tr("You decide you want to go back to the village.\n\n");
            game.scene_flag = 0;
            break;
        case hidden_event_choice:
            forest_event();
            break;
        default:
            clear_screen();
            out() << tr("Not a valid choice.\n\n");
            break;
    }
}

}  // namespace

void enter_forest() {
    clear_screen();
    game.choice = 0;
    game.scene_flag = 1;
    out() << tr("You decide to go into the forest to look for some action.\n");
    while (game.scene_flag == 1) run_forest_turn();
}

}  // namespace kestrune
