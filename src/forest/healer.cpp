// SPDX-License-Identifier: MIT
// The healer's hut. Healing costs 1 gold per hit point per character level; a purse too light
// for a full heal buys as many hit points as it can.
#include "forest/healer.hpp"

#include <cstdint>
#include <string>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/translation.hpp"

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
        out() << tr("You look in your purse, but there just isn't enough gold.\n\n");
        return;
    }
    game.gold -= full_heal_cost();
    game.hp = game.max_hp;
    out() << tr(
        "The healer rubs a thick salve on your wounds, and one by one they all go\n"
        "away. You pay her what you owe, thank her, and walk back out into the\n"
        "forest.\n");
    game.healer_flag = 0;
}

void heal_what_is_affordable() {
    const std::int32_t healed = affordable_hp();
    game.hp += healed;
    game.gold -= healed * game.level;
    out() << tr(
        "The healer looks at your wounds and tends to the ones that hurt the most.\n"
        "She does as much as your gold can pay for, and not one bit more.\n"
        "You pay her, thank her, and walk back into the forest, feeling a little\n"
        "better than before.\n");
    game.healer_flag = 0;
}

// The choice of a purse too light for a full heal, with the hit points it pays for and their price.
void print_partial_heal_choice() {
    const std::int32_t healed = affordable_hp();
    const std::int32_t price = healed * game.level;
    // TRANSLATORS: the hit points of a partial heal, the %1$s of "2. Heal what you can afford.(%1$s, %2$s.)".
    const std::string hit_points = tr_n("%1$dhp", "%1$dhp", healed, {healed});
    // TRANSLATORS: the price of a partial heal, the %2$s of "2. Heal what you can afford.(%1$s, %2$s.)".
    const std::string gold = tr_n("%1$d gold", "%1$d gold", price, {price});
    // TRANSLATORS: %1$s is the hit points healed ("12hp"), %2$s their price ("36 gold").
    out() << tr("2. Heal what you can afford.(%1$s, %2$s.)\n", {hit_points, gold});
}

void run_hut_turn() {
    out() << tr(
        // TRANSLATORS: the healer's words. Their first line is short: on the first visit it follows
        // "kettle and begins to speak: " on the same line.
        "\"I take 1 gold piece for each level you have,\n"
        "for each wound I heal,\" she says. You think about it for a moment, and you\n"
        "find that to be an affordable price.\n");
    const std::int32_t cost = full_heal_cost();
    out() << tr_n("1. Full heal(%1$d gold.)\n", "1. Full heal(%1$d gold.)\n", cost, {cost});
    if (!full_heal_affordable()) print_partial_heal_choice();
    out() << tr("3. Go back to the forest.\n")
          << tr("Current gold: %1$d\n"
                "Current hp: %2$d/%3$d\n",
                {game.gold, game.hp, game.max_hp})
          << tr("Your choice: ");
    game.choice = 0;
    read_number();
    clear_screen();
    if (game.choice == 1) {
        heal_fully();
    } else if (game.choice == 2 && !full_heal_affordable()) {
        heal_what_is_affordable();
    } else if (game.choice == 3) {
        out() << tr("You decide you have no buisniess here, so you exit to the forest.\n\n");
        game.healer_flag = 0;
    } else {
        out() << tr("Not a valid choice.\n\n");
    }
}

}  // namespace

void visit_healer() {
    // Prices divide by the level; only an edited save can hold one below 1.
    if (game.level < 1) game.level = 1;
    clear_screen();
    game.healer_flag = 1;
    out() << tr(
        // TRANSLATORS: the last line runs straight into the healer's words, on the same line.
        "You walk up to a little straw hut with smoke rising from a hole in its roof.\n"
        "Around it lies an herb garden ringed by rocks, where the healer grows what\n"
        "she needs for her potions. As you step inside, the healer looks up from her\n"
        "kettle and begins to speak: ");
    while (game.healer_flag == 1) run_hut_turn();
}

}  // namespace kestrune
