// SPDX-License-Identifier: MIT
// The two stores are one visit told twice: what differs (the point sold and the texts, each a
// whole sentence around its number) is the data below, the visit itself is shared.
#include "village/stores.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/translation.hpp"

namespace kestrune {

namespace {

// Each text is a function, so that it is shown in the player's language; those with a number
// take it.
struct Store {
    std::int32_t GameState::*point;                // the field one purchase raises by 1
    std::string_view (*welcome)();                 // the sign on the door
    std::string (*offer)(std::int32_t price);      // the price of an upgrade
    std::string (*not_enough)(std::int32_t gold);  // the purse, when the gold falls short
    std::string (*can_afford)(std::int32_t gold);  // the purse, when it holds the price
    std::string (*level)(std::int32_t level);      // the upgrade level shown before the question
    std::string (*purchase)(std::int32_t price);   // the price paid
    std::string_view (*after_purchase)();          // the upgrade done
};

// The lines around a number leave room for any 32-bit value (11 characters) within 80 columns.
constexpr Store weapon_store{
    &GameState::attack,
    [] { return tr("You walk into a store with a sign on the door that reads \"T. Ambry's weapons\".\n"); },
    [](std::int32_t price) {
        return tr_n(
            "Looking around at the weapons, you see a sign on the counter: 'We\n"
            "will make your weapon better for only %1$d gold pieces.\n",
            "Looking around at the weapons, you see a sign on the counter: 'We\n"
            "will make your weapon better for only %1$d gold pieces.\n",
            price, {price});
    },
    [](std::int32_t gold) {
        return tr_n(
            "You look in your purse.\n"
            "%1$d gold pieces. It's not enough. Sadly, you walk out of the store.\n",
            "You look in your purse.\n"
            "%1$d gold pieces. It's not enough. Sadly, you walk out of the store.\n",
            gold, {gold});
    },
    [](std::int32_t gold) {
        return tr_n(
            "You look in your purse.\n"
            "%1$d gold pieces, you can afford the upgrade.\n",
            "You look in your purse.\n"
            "%1$d gold pieces, you can afford the upgrade.\n",
            gold, {gold});
    },
    [](std::int32_t level) { return tr("Current weapon level: %1$d\n", {level}); },
    [](std::int32_t price) {
        return tr_n(
            "You decide to upgrade your weapon. You place it and %1$d gold\n"
            "on the counter. Tobin takes it. \"Alright lad, it will only take a minute.\"\n",
            "You decide to upgrade your weapon. You place it and %1$d gold\n"
            "on the counter. Tobin takes it. \"Alright lad, it will only take a minute.\"\n",
            price, {price});
    },
    [] {
        return tr(
            "After a couple of minutes he hands it back to you, and it looks brand new.\n"
            "You walk out of the store happily.\n");
    },
};

constexpr Store armor_store{
    &GameState::defense,
    [] { return tr("You walk into a store with a sign on the door that reads \"R. Dunmore's armors\".\n"); },
    [](std::int32_t price) {
        return tr_n(
            "A big, stout, bald man with a big head grins. \"I can attach more plates to your\n"
            "armor if you want, good sir.\" He says. \"It's only %1$d gold pieces.\"\n",
            "A big, stout, bald man with a big head grins. \"I can attach more plates to your\n"
            "armor if you want, good sir.\" He says. \"It's only %1$d gold pieces.\"\n",
            price, {price});
    },
    [](std::int32_t gold) {
        return tr_n(
            "You look in your purse. %1$d gold pieces. It's not enough.\n"
            "Sadly, you walk out of the store.\n",
            "You look in your purse. %1$d gold pieces. It's not enough.\n"
            "Sadly, you walk out of the store.\n",
            gold, {gold});
    },
    [](std::int32_t gold) {
        return tr_n("You look in your purse. %1$d gold pieces, you can afford the upgrade.\n",
                    "You look in your purse. %1$d gold pieces, you can afford the upgrade.\n", gold, {gold});
    },
    [](std::int32_t level) { return tr("Current armor level: %1$d\n", {level}); },
    [](std::int32_t price) {
        return tr_n(
            "You decide to get some more armor. You give Rolf %1$d gold\n"
            "pieces and ask for more defense. \"Ok, good sir. It will only take a minute.\"\n",
            "You decide to get some more armor. You give Rolf %1$d gold\n"
            "pieces and ask for more defense. \"Ok, good sir. It will only take a minute.\"\n",
            price, {price});
    },
    [] {
        return tr(
            "After a couple of minutes he has added several plates of steel to your armor.\n"
            "You walk out of the store happily.\n");
    },
};

// Every level-up adds 2 to the point, so the bracket counts only the points bought or found:
// the price starts at 100 and rises by 200 with each of them, whatever the level.
std::int32_t upgrade_price(std::int32_t point) { return 100 + 200 * (point - 2 * game.level); }

void visit_store(const Store& store) {
    std::int32_t& point = game.*store.point;
    const std::int32_t price = upgrade_price(point);
    clear_screen();
    out() << store.welcome() << store.offer(price);
    if (game.gold < price) {
        out() << store.not_enough(game.gold) << "\n";
        return;
    }
    // Cleared first, so that an answer that cannot be read declines.
    game.choice = 0;
    out() << store.can_afford(game.gold) << store.level(point - game.level) << tr("Do it? 1=yes 2=no\n")
          << tr("Your choice: ");
    read_number();
    clear_screen();
    if (game.choice == 1) {
        out() << store.purchase(price) << store.after_purchase() << "\n";
        game.gold -= price;
        point += 1;
        return;
    }
    out() << tr("Though you have enough money, you decide to save it for better purposes.\n"
                "You walk out of the store to look for a better place to spend it.\n")
          << "\n";
}

}  // namespace

void visit_weapon_store() { visit_store(weapon_store); }

void visit_armor_store() { visit_store(armor_store); }

}  // namespace kestrune
