// SPDX-License-Identifier: MIT
// The forest's random events: the box of gold, the gnome, the old man, the fairy, the returning
// beggar, the fountain and the note. Each is equally likely once an event happens.
#include "forest/forest_events.hpp"

#include <array>
#include <cstddef>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"
#include "hints/hints.hpp"

namespace kestrune {

namespace {

// Greed costs karma: 100 gold plus 100 draws of roll(level), so always 200 at level 1.
void find_box_of_gold() {
    game.damage = 100;
    for (game.counter = 100; game.counter > 0; --game.counter) game.damage += roll(game.level);
    out() << tr("Something special!\n")
          << tr_n(
                 "Looking for something to kill you suddenly stumble upon a little box, inside\n"
                 "it you find %1$d gold pieces. Happily you take them for yourself.\n\n",
                 "Looking for something to kill you suddenly stumble upon a little box, inside\n"
                 "it you find %1$d gold pieces. Happily you take them for yourself.\n\n",
                 game.damage, {game.damage});
    game.karma -= 10;
    game.gold += game.damage;
}

// The offer stays open until the player buys, kills or walks away. A refused purchase or an
// invalid answer is wiped at once by the next offer.
void meet_gnome() {
    game.forest_event_flag = 1;
    while (game.forest_event_flag == 1) {
        clear_screen();
        out() << tr("Something special!\n")
              << tr("Something moves in the bushes. You raise your weapon, but out steps a little\n"
                    "gnome. \"Please spare my life!\" he cries. \"If you let me go, you can have\n"
                    "my weapon for only 200 gold pieces.\"\n")
              << tr("1. Buy his weapon\n"
                    "2. Kill him and take it\n"
                    "3. Walk away\n")
              << tr("Your choice: ");
        // Cleared first, so that letters count as no answer and do not repeat the event number.
        game.choice = 0;
        read_number();
        clear_screen();
        if (game.choice == 1 && game.gold >= 200) {
            out() << tr("You give the gnome the 200 he asked for, and you get his weapon.\n\n");
            game.attack += 1;
            game.gold -= 200;
            game.karma += 1;
            game.forest_event_flag = 0;
        } else if (game.choice == 1) {
            out() << tr("You were gonna buy his weapon, but you don't have enough gold pieces.\n\n");
        } else if (game.choice == 2) {
            out() << tr(
                "You feel a little bad about killing an innocent being, but you got yourself\n"
                "a good weapon out of it, so you don't really care.\n");
            game.attack += 1;
            game.karma -= 25;
            game.forest_event_flag = 0;
        } else if (game.choice == 3) {
            out() << tr("You simply walk away.\n\n");
            game.karma += 1;
            game.forest_event_flag = 0;
        } else {
            out() << tr("Invalid input.\n\n");
        }
    }
}

void meet_old_man() {
    out() << tr("Something special!\n")
          << tr("On your way through the forest you meet a tall, very old man with a long\n"
                "white beard. He studies you for a while, then says: \"I see great potential\n"
                "in you. Let me teach you some more magic.\"\n"
                "You train with him for a couple of hours, and when he leaves you feel a\n"
                "little better with magic.\n");
    game.mp += 1;
    game.max_mp += 1;
}

void meet_fairy() {
    out() << tr("Something special!\n")
          << tr("You sneak up behind a monster and raise your weapon to strike, when a fairy\n"
                "pops up in front of you. \"Stop! That is no monster, it is a man who was\n"
                "turned into one by a spell. He will change back shortly.\"\n"
                "After a couple of minutes the monster does turn back into a man. The fairy\n"
                "whispers something in his ear, and he thanks you with a potion from his\n"
                "backpack. You drink the potion, and as it goes down you feel your skin\n"
                "harden.\n");
    game.defense += 1;
    game.karma += 5;
    game.hp += 1;
    game.max_hp += 1;
}

// Helping the pub's beggar is repaid once; without that good deed a beggar is a thief.
void meet_beggar() {
    out() << tr("Something special!\n");
    if (game.beggar_helped == 1) {
        out() << tr(
            "On your way through the forest you meet a stout warrior. He stops, looks\n"
            "at you and smiles. \"Don't you remember me? I am the old beggar you gave a\n"
            "hundred gold pieces in the pub. With your gold I got back on my feet, and\n"
            "now I am a wealthy and respected man.\"\n"
            "To thank you he gives you a little box, and inside it you find several\n"
            "gems.\n"
            "You go back to town and sell off the gems for 10000 gold pieces!\n\n");
        game.beggar_helped = 0;
        game.gold += 10000;
        game.karma += 1;
        return;
    }
    out() << tr(
        "A beggar in rags comes up to you and asks you for a single gold piece.\n"
        "As soon as you open your purse he snatches it out of your hands and runs\n"
        "off into the dense forest, where you soon lose sight of him. Luckily, not\n"
        "all of your gold was in that purse.\n");
    game.gold /= 2;
}

void find_fountain() {
    out() << tr("Something special!\n")
          << tr("You come to a small clearing with a small fountain in the middle of it.\n"
                "You drink from the fountain and fall asleep at once. When you wake up, you\n"
                "feel a lot better.\n");
    game.max_mp += 1;
    game.mp = game.max_mp;
    game.max_hp += 1;
    game.hp = game.max_hp;
}

void find_note() {
    out() << tr("Something special!\n") << tr("Walking in the forest you find a little note lying on the ground.\n");
    give_hint();
}

// Indexed by the event number less one; the draw ranges over them all.
constexpr std::array events{
    find_box_of_gold, meet_gnome, meet_old_man, meet_fairy, meet_beggar, find_fountain, find_note,
};

}  // namespace

// Events 3 to 7 clear the screen once more: on a terminal the two look like one, but piped output
// and recordings count a form feed for each. The gnome clears at the top of each offer himself.
void forest_event() {
    clear_screen();
    game.choice = roll(static_cast<std::int32_t>(events.size()));
    if (game.choice >= 3) clear_screen();
    events[static_cast<std::size_t>(game.choice - 1)]();
}

}  // namespace kestrune
