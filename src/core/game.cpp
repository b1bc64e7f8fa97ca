// SPDX-License-Identifier: MIT
// Start-up in its fixed order, the village, and the save that ends every finished game.
#include "core/game.hpp"

#include <cstdint>
#include <ctime>
#include <iostream>

#include "arena/champions.hpp"
#include "core/game_state.hpp"
#include "core/platform.hpp"
#include "core/random.hpp"
#include "core/save_file.hpp"
#include "core/version.hpp"
#include "core/village.hpp"

namespace kestrune {

namespace {

// Loads the character; a missing or altered save file resets it after the credits.
void check_save_file() {
    load_game();
    if (compute_checksum() == game.checksum) return;
    out() << "Save file checksum incorrect, or no save file found. Character reset.\n\n";
    show_credits();
    pause();
    reset_character();
}

}  // namespace

int run_game(std::istream& in, std::ostream& output, std::ostream& errors, ConsoleSettings settings,
             std::optional<std::uint32_t> seed) {
    game = GameState{};
    attach_console(in, output, settings);
    try {
        init_champion_table();
        check_save_file();
        seed_random(seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));
        out() << "Kestrune v" << version << "\n";
        village_loop();
        show_output();  // a game whose output was lost on the way is not saved
    } catch (const InputEnded&) {
        out().flush();
        errors << "Kestrune: the input ended, so the game stopped without saving.\n";
        return 1;
    } catch (const OutputFailed&) {
        errors << "Kestrune: the output failed (" << platform::standard_output_failure()
               << "); the game was not saved.\n";
        return 1;
    }
    game.checksum = compute_checksum();
    const auto failure = save_game();
    out().flush();
    if (failure) {
        errors << "Kestrune: could not save " << save_file_name << " (" << *failure
               << "); the previous save is unchanged.\n";
        return 1;
    }
    return 0;
}

int run_game_on_console() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    platform::prepare_console();
    ConsoleSettings settings;
    settings.clear_with_escapes = platform::stdout_is_terminal() && platform::terminal_can_clear();
    settings.wait_for_keys = platform::stdin_is_terminal();
    std::ostream output(&platform::standard_output());
    return run_game(std::cin, output, std::cerr, settings);
}

}  // namespace kestrune
