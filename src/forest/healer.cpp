// SPDX-License-Identifier: MIT
// The healer's hut. Healing costs 1 gold per hit point per character level; a purse too light
// for a full heal buys as many hit points as it can.
#include "forest/healer.hpp"

#include <cstdint>

#include "core/console.hpp"
#include "core/game_state.hpp"

namespace kestrune {

namespace {

// Negative when regeneration has pushed hp above max_hp: the healer then pays for the excess.
std::int32_t full_heal_cost() { return (game.max_hp - game.hp) * game.level; }

// The partial heal is offered only when this is false.
bool full_heal_affordable() { return game.gold >= full_heal_cost(); }

// Hit points the purse pays for in a partial heal; the remainder below `level` stays in it.
std::int32_t affordable_hp() { return game.gold / game.level; }

void heal_fully() {
    if (!full_heal_affordable()) {
        out() << "You look in your purse, but there just isn't enough gold.\n\n";
        return;
    }
    game.gold -= full_heal_cost();
    game.hp = game.max_hp;
    out() << "The healer rubs a thick salve on your wounds, and one by one they all go\n"
          << "away. You pay her what you owe, thank her, and walk back out into the\n"
          << "forest.\n";
    game.healer_flag = 0;
}

void heal_what_is_affordable() {
    const std::int32_t healed = affordable_hp();
    game.hp += healed;
    game.gold -= healed * game.level;
    out() << "The healer looks at your wounds and tends to the ones that hurt the most.\n"
          << "She does as much as your gold can pay for, and not one bit more.\n"
          << "You pay her, thank her, and walk back into the forest, feeling a little\n"
          << "better than before.\n";
    game.healer_flag = 0;
}

void run_hut_turn() {
    // The first line is short: on the first turn it shares a line with the end of the description.
    out() << "\"I take 1 gold piece for each level you have,\n"
          << "for each wound I heal,\" she says. You think about it for a moment, and you\n"
          << "find that to be an affordable price.\n";
    out() << "1. Full heal(" << full_heal_cost() << " gold.)\n";
    if (!full_heal_affordable())
        out() << "2. Heal what you can afford.(" << affordable_hp() << "hp, " << affordable_hp() * game.level
              << " gold.)\n";
    out() << "3. Go back to the forest.\n"
          << "Current gold: " << game.gold << "\n"
          << "Current hp: " << game.hp << "/" << game.max_hp << "\n"
          << "Your choice: ";
    game.choice = 0;
    read_number();
    clear_screen();
    if (game.choice == 1) {
        heal_fully();
    } else if (game.choice == 2 && !full_heal_affordable()) {
        heal_what_is_affordable();
    } else if (game.choice == 3) {
        out() << "You decide you have no buisniess here, so you exit to the forest.\n\n";
        game.healer_flag = 0;
    } else {
        out() << "Not a valid choice.\n\n";
    }
}

}  // namespace

void visit_healer() {
    // Prices divide by the level; only an edited save can hold one below 1.
    if (game.level < 1) game.level = 1;
    clear_screen();
    game.healer_flag = 1;
    // The last line runs straight into the healer's words.
    out() << "You walk up to a little straw hut with smoke rising from a hole in its roof.\n"
          << "Around it lies an herb garden ringed by rocks, where the healer grows what\n"
          << "she needs for her potions. As you step inside, the healer looks up from her\n"
          << "kettle and begins to speak: ";
    while (game.healer_flag == 1) run_hut_turn();
}

}  // namespace kestrune
