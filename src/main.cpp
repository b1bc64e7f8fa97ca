// SPDX-License-Identifier: MIT
// Kestrune: a text-mode role-playing game. The program takes no arguments.
#include "core/game.hpp"

int main() { return kestrune::run_game_on_console(); }
