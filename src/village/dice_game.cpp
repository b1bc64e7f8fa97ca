// SPDX-License-Identifier: MIT
// The dice game. Each round both throw a die: a throw of 1 to 3 pays the bet into the pot, a 6
// takes the pot, 4 and 5 do nothing. The man's own stake is not counted anywhere.
#include "village/dice_game.hpp"

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "village/pub_events.hpp"

namespace kestrune {

namespace {

// A bet below 0 would turn every losing throw into a gain, so it is asked for again; 0 plays.
void read_bet() {
    out() << "\"Good,\" the man says, rubbing his hands.\n"
          << "\"How much gold shall we bet on each throw?\"\n"
          << "Bet: ";
    read_number(game.dice_bet);
    clear_screen();
    while (game.dice_bet < 0) {
        out() << "Invalid input\n"
              << "Bet: ";
        read_number(game.dice_bet);
        clear_screen();
    }
}

// The game ends when the man leaves, and whatever the pot holds leaves with him.
void end_game(const char* farewell) {
    game.dice_pot = 0;
    game.battle_over = 1;
    out() << farewell;
}

// Both dice are thrown before either is shown; the player's throw is settled first.
void throw_dice() {
    game.first_die = roll(6);
    game.second_die = roll(6);
    out() << "You rolled a " << game.first_die << ".\n";
    if (game.first_die <= 3) {
        game.gold -= game.dice_bet;
        game.dice_pot += game.dice_bet;
        out() << "You put " << game.dice_bet << " gold in the pot. The pot is now " << game.dice_pot << " gold.\n";
    } else if (game.first_die == 6 && game.dice_pot > 0) {
        out() << "You won the pot! You got " << game.dice_pot << " gold.\n";
        game.gold += game.dice_pot;
        game.dice_pot = 0;
    } else if (game.first_die == 6 && game.dice_pot == 0) {
        out() << "You won, but unfortunately the pot is empety.\n";
    }
    out() << "Your opponent rolled a " << game.second_die << ".\n";
    if (game.second_die <= 3) {
        game.dice_pot += game.dice_bet;
        out() << "Opponent puts " << game.dice_bet << " gold in the pot. The pot is now " << game.dice_pot
              << " gold.\n";
    } else if (game.second_die == 6 && game.dice_pot > 0) {
        out() << "Opponent won the pot! Pot was " << game.dice_pot << " gold.\n";
        game.dice_pot = 0;
    } else if (game.second_die == 6 && game.dice_pot == 0) {
        out() << "Opponent won, but luckily the pot is empety.\n";
    }
}

void play_round() {
    out() << "Bet: " << game.dice_bet << " gold\n"
          << "Gold in pot: " << game.dice_pot << "\n"
          << "Your gold: " << game.gold << "\n"
          << "1. Throw a die\n"
          << "2. Bail out\n"
          << "Your choice: ";
    read_number();
    clear_screen();
    if (game.choice == 2) {
        end_game("You decide not to play anymore, and the man leaves the table.\n");
    } else if (game.choice != 1) {
        out() << "Invalid input\n";
    } else if (game.dice_bet > game.gold) {
        end_game("The man, seeing that you can't afford to play anymore, leaves the table.\n");
    } else {
        throw_dice();
    }
}

}  // namespace

void play_dice_game() {
    out() << "A man sits down at your table and offers you a game of dice.\n"
          << "\"Each of us tosses a die,\" he explains. \"Whoever throws a 1, 2 or 3 puts\n"
          << "gold in the pot, and whoever throws a 6 takes the pot. A 4 or a 5 does\n"
          << "nothing. Do you want to play?\"\n";
    if (ask_one_or_two("1. Play\n2. Don't\n") == 2) {
        out() << "You choose not to play the man. You don't wanna lose your gold\n\n";
        return;
    }
    read_bet();
    game.battle_over = 0;
    while (game.battle_over == 0) play_round();
}

}  // namespace kestrune
