// SPDX-License-Identifier: MIT
// The pub's menu. Ale and wine are one order told twice: the price, the strength and the texts
// are the drink's, the paying, the drinking and the chance of an event are shared.
#include "village/pub.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/translation.hpp"
#include "village/pub_events.hpp"

namespace kestrune {

namespace {

// Each text is a function, so that it is shown in the player's language.
struct Drink {
    std::int32_t price;
    std::int32_t strength;                // added to drunkenness, which stops at 100
    std::string_view (*served)();         // two lines before the event
    std::string_view (*finished)();       // two lines after it
    std::string_view (*cannot_afford)();  // the refusal when the purse is short
};

constexpr Drink ale{
    50,
    10,
    [] {
        return tr(
            "You order a pint of ale.\n"
            "The waitress comes back with a big glass of ale and puts it on your table.\n");
    },
    [] {
        return tr(
            "You drink up your ale.\n"
            "The waitress sees that your glass is empty and comes back to your table.\n");
    },
    [] { return tr("As you open your purse to pay, you realize you can't afford an ale.\n"); },
};

constexpr Drink wine{
    100,
    20,
    [] {
        return tr(
            "You order a glass of wine.\n"
            "The waitress comes back with a neat little glass of wine.\n");
    },
    [] {
        return tr(
            "You drink up your wine.\n"
            "The waitress sees that your glass is empty and comes back to your table.\n");
    },
    [] { return tr("As you open your purse to pay, you realize you can't afford a glass of wine.\n"); },
};

// A drink that is paid for raises drunkenness and gives one chance of an event between the
// serving and the drinking; a drink that is not leaves everything as it was.
void order_drink(const Drink& drink) {
    if (game.gold < drink.price) {
        out() << drink.cannot_afford();
        return;
    }
    game.gold -= drink.price;
    game.drunkenness = std::min(game.drunkenness + drink.strength, 100);
    out() << drink.served();
    pub_event();
    out() << drink.finished();
}

void ask_her_name() {
    out() << tr(
        "The waitress smiles at you. \"My name is Maren,\" she says. \"Maren Lockley.\"\n"
        "You stare at her until she asks, teasing: \"Do you want a drink, or will you\n"
        "just go on staring at me?\"\n"
        "Embarrassed, you look away.\n");
}

void leave_pub() {
    game.drunkenness = 0;
    out() << tr(
        "You are done with the bar for now, and you go outside.\n"
        "The daylight strikes you as you step out of the door.\n"
        "You had not noticed how dark it was in the inn.\n");
    game.scene_flag = 1;
}

void run_pub_turn() {
    out() << tr("1. Ask the waitress' what her name is.\n"
                "2. Order a pint of ale(50 gold).\n"
                "3. Order a glass of wine(100 gold).\n"
                "4. Exit the bar.\n")
          << tr("Current gold: %1$d\n", {game.gold}) << tr("Your choice: ");
    read_number();
    clear_screen();
    switch (game.choice) {
        case 1:
            ask_her_name();
            break;
        case 2:
            order_drink(ale);
            break;
        case 3:
            order_drink(wine);
            break;
        case 4:
            leave_pub();
            break;
        default:
            out() << tr("Not a valid choice.\n") << "\n";
            break;
    }
}

}  // namespace

void enter_pub() {
    game.choice = 0;
    clear_screen();
    out() << tr(
        "You enter the inn. It is loud in here, and a woman is singing on the stage.\n"
        "You sit down at the only free table you can find.\n"
        "A waitress walks up to your table.\n");
    game.scene_flag = 0;
    while (game.scene_flag == 0) run_pub_turn();
}

}  // namespace kestrune
