// SPDX-License-Identifier: MIT
// The seven pub events and the chance that decides whether one happens at all. Karma is used as
// it stands: the pub does not cap it, so a fresh level-up's karma above 100 counts in full.
#include "village/pub_events.hpp"

#include <algorithm>

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"
#include "hints/hints.hpp"
#include "village/dice_game.hpp"

namespace kestrune {

namespace {

constexpr std::int32_t potion_price = 2000;
constexpr std::int32_t beggar_request = 100;

// Paying sets karma to 0 whatever it was; the potion then grants one of four gains.
void drink_stolen_potion() {
    out() << tr(
        "You give the man 2000 gold pieces and you get the potion.\n"
        "The man thanks you and hurries out of the inn.\n"
        "You drink the potion.\n");
    game.roll = roll(4);
    game.gold -= potion_price;
    game.karma = 0;
    switch (game.roll) {
        case 1:
            out() << tr("You feel stronger.\n") << "\n";
            game.attack += 1;
            break;
        case 2:
            out() << tr("Your skin hardens.\n") << "\n";
            game.hp += 1;
            game.defense += 1;
            game.max_hp += 1;
            break;
        case 3:
            out() << tr("You feel blessed.\n") << "\n";
            game.max_hp += 3;
            game.hp = game.max_hp;
            break;
        case 4:
            out() << tr("you feel smart.\n") << "\n";
            game.experience += 250;
            game.max_mp += 1;
            game.mp = game.max_mp;
            break;
        default:
            internal_error();
            break;
    }
}

// Wanting the stolen potion costs all karma even when the purse is short; refusing earns 10.
void offer_stolen_potion() {
    out() << tr(
        "A man in a dark cloak comes to your table and sits down beside you.\n"
        "\"Psst, I have something for you,\" he whispers, and shows you a small bottle.\n"
        "\"I just came by this potion. Don't ask me how. It will make you a better\n"
        "fighter, I promise you that. And it's yours for only 2000 gold.\"\n"
        "He looks around nervously while he waits for your answer.\n");
    if (ask_one_or_two(tr("1. Pay him.\n2. Don't\n")) == 2) {
        out() << tr(
            "You want no part in his crime, and you tell him so.\n"
            "You send the man away, and he leaves the inn in a hurry.\n");
        game.karma += 10;
    } else if (game.gold < potion_price) {
        out() << tr(
            "The man sees that you can't afford the potion.\n"
            "He puts the bottle back under his cloak and walks away.\n");
        game.karma = 0;
    } else {
        drink_stolen_potion();
    }
}

// 100 gold plus 200 draws of 0..level: between 100 and 100 + 200 x level, counted in `damage`.
void find_dropped_gold() {
    game.damage = 100;
    for (game.counter = 200; game.counter > 0; --game.counter) game.damage += random_upto(game.level);
    out() << tr_n(
                 "You notice someone drop some gold on the floor and you quickly pick it up\n"
                 "you are %1$d gold richer.\n",
                 "You notice someone drop some gold on the floor and you quickly pick it up\n"
                 "you are %1$d gold richer.\n",
                 game.damage, {game.damage})
          << "\n";
    game.gold += game.damage;
    game.karma -= 10;
}

// Nothing follows from the fall at once, even when it leaves no health.
void trip_over_waitress() {
    out() << tr("You accedentally trip over the waitress and hurt your head on the floor.\n"
                "Lost 1 hp.\n")
          << "\n";
    game.hp -= 1;
}

// Either answer earns 5 karma; only giving sets beggar_helped, which the forest repays later.
// He is given the hundred he asks for, or the whole purse when it holds less.
void meet_beggar() {
    const std::int32_t answer =
        ask_one_or_two(tr("A beggar comes yo your table and asks for one hundred gold pieces.\n"
                          "\"With one hundred gold pieces I could buy a sword,\" he says, \"and then I\n"
                          "could make my own living, fighting monsters in the forest like you.\"\n"
                          "Give him the money? 1=yes 2=no\n"));
    if (answer == 1) {
        game.beggar_helped = 1;
        const std::int32_t gift = std::clamp(game.gold, 0, beggar_request);
        if (gift == beggar_request)
            out() << tr("You find his cause honourable and give him the one hundred gold pieces.\n");
        else
            out() << tr_n("You find his cause honourable and give him all you have: %1$d gold.\n",
                          "You find his cause honourable and give him all you have: %1$d gold.\n", gift, {gift});
        out() << tr("He thanks you many times and hurries out of the inn.\n");
        game.gold -= gift;
    } else {
        out() << tr(
            "You are kind, but you are not a fool.\n"
            "He would only spend your gold on beer and women.\n");
    }
    game.karma += 5;
}

void spend_night_with_lady() {
    out() << tr(
        "A beautiful lady sits down at your table and smiles at you.\n"
        "She flirts with you all night long, and you buy her drink after drink.\n"
        "Late at night the two of you take a room at an inn.\n"
        "In the morning you wake up alone. The lady is gone, and so is most\n"
        "of your money.\n"
        "Depressed, you go to the inn for a drink.\n"
        "Well, at least you learned something, you decide.\n");
    game.gold /= 2;
    game.experience += 1000;
}

void overhear_next_table() {
    out() << tr("You overhear some people talking at the table next to yours.\n");
    give_hint();
}

}  // namespace

std::int32_t ask_one_or_two(std::string_view question) {
    for (;;) {
        out() << question << tr("Your choice: ");
        read_number();
        clear_screen();
        if (game.choice == 1 || game.choice == 2) return game.choice;
        out() << tr("Invalid input\n") << "\n";
    }
}

void pub_event() {
    game.roll = roll(600);
    if (game.roll >= game.karma + game.drunkenness) return;
    game.choice = roll(7);
    switch (game.choice) {
        case 1:
            play_dice_game();
            break;
        case 2:
            offer_stolen_potion();
            break;
        case 3:
            find_dropped_gold();
            break;
        case 4:
            trip_over_waitress();
            break;
        case 5:
            meet_beggar();
            break;
        case 6:
            spend_night_with_lady();
            break;
        case 7:
            overhear_next_table();
            break;
        default:
            internal_error();
            break;
    }
}

}  // namespace kestrune
