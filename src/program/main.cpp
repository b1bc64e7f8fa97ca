// SPDX-License-Identifier: MIT
// Kestrune: a text-mode role-playing game. The player's language is put into use, and the
// arguments are looked at; without any, the game starts.
#include <string>
#include <vector>

#include "platform/arguments.hpp"
#include "platform/console.hpp"
#include "platform/languages.hpp"
#include "program/command_line.hpp"
#include "program/game.hpp"
#include "program/game_language.hpp"

int main(int argc, char* argv[]) {
    // In UTF-8 on every system, so that a file name in any script reaches the game whole.
    const std::vector<std::string> arguments = kestrune::platform::program_arguments(argc, argv);
    std::vector<const char*> command_line;
    command_line.reserve(arguments.size());
    for (const std::string& argument : arguments) command_line.push_back(argument.c_str());
    kestrune::use_preferred_language(kestrune::platform::preferred_languages());
    if (const auto status = kestrune::handle_command_line(command_line, kestrune::platform::system_console()))
        return *status;
    return kestrune::run_game_on_console();
}
