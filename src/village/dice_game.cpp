// SPDX-License-Identifier: MIT
// The dice game. Each round both throw a die: a throw of 1 to 3 pays the bet into the pot, a 6
// takes the pot, 4 and 5 do nothing. The man's own stake is not counted anywhere.
#include "village/dice_game.hpp"

#include <string>
#include <string_view>

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"
#include "village/pub_events.hpp"

namespace kestrune {

namespace {

// A bet below 0 would turn every losing throw into a gain, so it is asked for again; 0 plays.
void read_bet() {
    out() << tr("\"Good,\" the man says, rubbing his hands.\n"
                "\"How much gold shall we bet on each throw?\"\n")
          << tr("Bet: ");
    read_number(game.dice_bet);
    clear_screen();
    while (game.dice_bet < 0) {
        out() << tr("Invalid input\n") << tr("Bet: ");
        read_number(game.dice_bet);
        clear_screen();
    }
}

// The game ends when the man leaves, and whatever the pot holds leaves with him.
void end_game(std::string_view farewell) {
    game.dice_pot = 0;
    game.battle_over = 1;
    out() << farewell;
}

// The second sentence of each throw that pays into the pot, on the line of the first.
std::string pot_now() {
    return tr_n("The pot is now %1$d gold.\n", "The pot is now %1$d gold.\n", game.dice_pot, {game.dice_pot});
}

// Both dice are thrown before either is shown; the player's throw is settled first.
void throw_dice() {
    game.first_die = roll(6);
    game.second_die = roll(6);
    // TRANSLATORS: %1$d is the number the die shows, 1 to 6.
    out() << tr("You rolled a %1$d.\n", {game.first_die});
    if (game.first_die <= 3) {
        game.gold -= game.dice_bet;
        game.dice_pot += game.dice_bet;
        // TRANSLATORS: followed on the same line, after a space, by "The pot is now %1$d gold."
        out() << tr_n("You put %1$d gold in the pot.", "You put %1$d gold in the pot.", game.dice_bet, {game.dice_bet})
              << " " << pot_now();
    } else if (game.first_die == 6 && game.dice_pot > 0) {
        out() << tr_n("You won the pot! You got %1$d gold.\n", "You won the pot! You got %1$d gold.\n", game.dice_pot,
                      {game.dice_pot});
        game.gold += game.dice_pot;
        game.dice_pot = 0;
    } else if (game.first_die == 6 && game.dice_pot == 0) {
        out() << tr("You won, but unfortunately the pot is empety.\n");
    }
    // TRANSLATORS: %1$d is the number the die shows, 1 to 6.
    out() << tr("Your opponent rolled a %1$d.\n", {game.second_die});
    if (game.second_die <= 3) {
        game.dice_pot += game.dice_bet;
        // TRANSLATORS: followed on the same line, after a space, by "The pot is now %1$d gold."
        out() << tr_n("Opponent puts %1$d gold in the pot.", "Opponent puts %1$d gold in the pot.", game.dice_bet,
                      {game.dice_bet})
              << " " << pot_now();
    } else if (game.second_die == 6 && game.dice_pot > 0) {
        out() << tr_n("Opponent won the pot! Pot was %1$d gold.\n", "Opponent won the pot! Pot was %1$d gold.\n",
                      game.dice_pot, {game.dice_pot});
        game.dice_pot = 0;
    } else if (game.second_die == 6 && game.dice_pot == 0) {
        out() << tr("Opponent won, but luckily the pot is empety.\n");
    }
}

void play_round() {
    out() << tr_n("Bet: %1$d gold\n", "Bet: %1$d gold\n", game.dice_bet, {game.dice_bet})
          << tr("Gold in pot: %1$d\n", {game.dice_pot}) << tr("Your gold: %1$d\n", {game.gold})
          << tr("1. Throw a die\n"
                "2. Bail out\n")
          << tr("Your choice: ");
    read_number();
    clear_screen();
    if (game.choice == 2) {
        end_game(tr("You decide not to play anymore, and the man leaves the table.\n"));
    } else if (game.choice != 1) {
        out() << tr("Invalid input\n");
    } else if (game.dice_bet > game.gold) {
        end_game(tr("The man, seeing that you can't afford to play anymore, leaves the table.\n"));
    } else {
        throw_dice();
    }
}

}  // namespace

void play_dice_game() {
    out() << tr(
        "A man sits down at your table and offers you a game of dice.\n"
        "\"Each of us tosses a die,\" he explains. \"Whoever throws a 1, 2 or 3 puts\n"
        "gold in the pot, and whoever throws a 6 takes the pot. A 4 or a 5 does\n"
        "nothing. Do you want to play?\"\n");
    if (ask_one_or_two(tr("1. Play\n2. Don't\n")) == 2) {
        out() << tr("You choose not to play the man. You don't wanna lose your gold\n") << "\n";
        return;
    }
    read_bet();
    game.battle_over = 0;
    while (game.battle_over == 0) play_round();
}

}  // namespace kestrune
