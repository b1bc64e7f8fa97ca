// SPDX-License-Identifier: MIT
// The two stores are one visit told twice: what differs (the point sold and the texts around the
// numbers) is the data below, the visit itself is shared.
#include "village/stores.hpp"

#include <cstdint>

#include "core/console.hpp"
#include "core/game_state.hpp"

namespace kestrune {

namespace {

struct Store {
    std::int32_t GameState::*point;  // the field one purchase raises by 1
    const char* offer;               // everything printed before the price
    const char* after_price;         // closes the offer's line
    const char* purse;               // leads to the gold in the purse
    const char* not_enough;          // ends the purse line when the gold falls short
    const char* level_label;         // names the upgrade level shown before the question
    const char* purchase;            // opens the purchase text, before the price
    const char* after_purchase;      // the rest of the purchase text
};

// The lines around a number leave room for any 32-bit value (11 characters) within 80 columns.
constexpr Store weapon_store{
    &GameState::attack,
    "You walk into a store with a sign on the door that reads \"T. Ambry's weapons\".\n"
    "Looking around at the weapons, you see a sign on the counter: 'We\n"
    "will make your weapon better for only ",
    " gold pieces.\n",
    "You look in your purse.\n",
    ". It's not enough. Sadly, you walk out of the store.\n\n",
    "Current weapon level: ",
    "You decide to upgrade your weapon. You place it and ",
    " gold\n"
    "on the counter. Tobin takes it. \"Alright lad, it will only take a minute.\"\n"
    "After a couple of minutes he hands it back to you, and it looks brand new.\n"
    "You walk out of the store happily.\n\n",
};

constexpr Store armor_store{
    &GameState::defense,
    "You walk into a store with a sign on the door that reads \"R. Dunmore's armors\".\n"
    "A big, stout, bald man with a big head grins. \"I can attach more plates to your\n"
    "armor if you want, good sir.\" He says. \"It's only ",
    " gold pieces.\"\n",
    "You look in your purse. ",
    ". It's not enough.\nSadly, you walk out of the store.\n\n",
    "Current armor level: ",
    "You decide to get some more armor. You give Rolf ",
    " gold\n"
    "pieces and ask for more defense. \"Ok, good sir. It will only take a minute.\"\n"
    "After a couple of minutes he has added several plates of steel to your armor.\n"
    "You walk out of the store happily.\n\n",
};

// Every level-up adds 2 to the point, so the bracket counts only the points bought or found:
// the price starts at 100 and rises by 200 with each of them, whatever the level.
std::int32_t upgrade_price(std::int32_t point) { return 100 + 200 * (point - 2 * game.level); }

void visit_store(const Store& store) {
    std::int32_t& point = game.*store.point;
    const std::int32_t price = upgrade_price(point);
    clear_screen();
    out() << store.offer << price << store.after_price;
    out() << store.purse << game.gold << " gold pieces";
    if (game.gold < price) {
        out() << store.not_enough;
        return;
    }
    // Cleared first, so that an answer that cannot be read declines.
    game.choice = 0;
    out() << ", you can afford the upgrade.\n"
          << store.level_label << point - game.level << "\n"
          << "Do it? 1=yes 2=no\n"
          << "Your choice: ";
    read_number();
    clear_screen();
    if (game.choice == 1) {
        out() << store.purchase << price << store.after_purchase;
        game.gold -= price;
        point += 1;
        return;
    }
    out() << "Though you have enough money, you decide to save it for better purposes.\n"
          << "You walk out of the store to look for a better place to spend it.\n\n";
}

}  // namespace

void visit_weapon_store() { visit_store(weapon_store); }

void visit_armor_store() { visit_store(armor_store); }

}  // namespace kestrune
