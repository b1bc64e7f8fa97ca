// SPDX-License-Identifier: MIT
// For the browser tests: the native game with the generator's seed given on the command line,
// writing what a terminal would show when the answers are typed: screens cleared with escape
// sequences, pauses that go on at once, and each answer line echoed when the game reads it, in the
// language that the locale's variables ask for, as the game's own main takes it.
// Usage: kestrune_seeded SEED < answers
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/languages.hpp"
#include "platform/no_system/scripted_console.hpp"
#include "program/game.hpp"
#include "program/game_language.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kestrune_seeded SEED < answers\n", stderr);
        return 2;
    }
    const auto seed = static_cast<std::uint32_t>(std::stoul(argv[1]));
    kestrune::use_preferred_language(kestrune::platform::preferred_languages());
    // Each line of standard input is typed on its own, and echoed as the game reads it.
    kestrune::platform::ScriptedConsole console({.output_is_terminal = true, .can_clear = true});
    std::string line;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        line += static_cast<char>(c);
        if (c == '\n') console.type(std::exchange(line, std::string()));
    }
    console.type(line);
    console.echo_input();
    console.show_on(kestrune::platform::system_console());
    const int status =
        kestrune::run_game(console, kestrune::platform::system_store(), kestrune::save_in_working_folder(), seed);
    kestrune::platform::system_console().flush();
    return status;
}
