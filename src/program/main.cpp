// SPDX-License-Identifier: MIT
// Kestrune: a text-mode role-playing game. The arguments are looked at first; without any, the
// game starts.
#include <cstddef>
#include <iostream>
#include <span>

#include "program/command_line.hpp"
#include "program/game.hpp"

int main(int argc, char* argv[]) {
    const std::span<const char* const> command_line(argv, static_cast<std::size_t>(argc));
    if (const auto status = kestrune::handle_command_line(command_line, std::cout, std::cerr)) return *status;
    return kestrune::run_game_on_console();
}
