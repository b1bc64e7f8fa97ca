// SPDX-License-Identifier: MIT
// Start-up in its fixed order, the village, and the save that ends every finished game. One
// game at a time plays in a folder: it holds the folder's lock from before the load to the end.
#include "program/game.hpp"

#include <cstdint>
#include <ctime>
#include <iostream>
#include <string>

#include "arena/champions.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/save_file.hpp"
#include "core/version.hpp"
#include "platform/platform.hpp"
#include "village/credits.hpp"
#include "village/village_menu.hpp"

namespace kestrune {

namespace {

// Holds the working folder's lock while a game runs, so that in-process tests can play many.
struct HeldFolder {
    HeldFolder() : lock(platform::lock_working_folder()) {}
    ~HeldFolder() { platform::unlock_working_folder(); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    const platform::FolderLock lock;
};

// Loads the character; a missing or altered save file resets it after the credits, and the
// file is kept aside when a save replaces it.
void check_save_file() {
    remove_interrupted_saves();
    load_game();
    if (compute_checksum() == game.checksum) return;
    reject_loaded_file();
    out() << "Save file checksum incorrect, or no save file found. Character reset.\n\n";
    show_credits();
    pause();
    reset_character();
}

// Saves the final state. When that fails, the player reads why on the screen and standard error
// and plays on from the village with the character as it was, to save again once it is fixed.
bool save_or_report(std::ostream& errors) {
    const std::int32_t loaded_checksum = game.checksum;
    game.checksum = compute_checksum();
    const auto failure = save_game();
    if (!failure) return true;
    game.checksum = loaded_checksum;
    game.scene_flag = GameState{}.scene_flag;
    // Two lines, so that each fits in 80 columns whatever the system's reason says.
    const std::string diagnostic = std::string("Kestrune: could not save ") + save_file_name +
                                   (failure->old_file_unchanged ? " (the previous save is unchanged):\n" : ":\n") +
                                   failure->reason + ".\n";
    errors << diagnostic << std::flush;
    clear_screen();
    out() << diagnostic << platform::failed_save_advice() << "\n";
    return false;
}

}  // namespace

int run_game(std::istream& in, std::ostream& output, std::ostream& errors, ConsoleSettings settings,
             std::optional<std::uint32_t> seed) {
    game = GameState{};
    attach_console(in, output, settings);
    // Before anything is read or written: a second game would lose one of the two saves.
    const HeldFolder folder;
    if (folder.lock.status == platform::LockStatus::held_by_another) {
        errors << "Kestrune: another Kestrune is already running in this folder.\n";
        return 1;
    }
    if (folder.lock.status == platform::LockStatus::not_possible)
        errors << "Kestrune: cannot lock this folder: " << folder.lock.reason << ".\n"
               << "A second game started here would not be stopped; playing on.\n";
    try {
        init_champion_table();
        check_save_file();
        seed_random(seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));
        out() << "Kestrune v" << version << "\n";
        do {
            village_loop();
            show_output();  // a game whose output was lost on the way is not saved
        } while (!save_or_report(errors));
    } catch (const InputEnded&) {
        out().flush();
        errors << "Kestrune: the input ended, so the game stopped without saving.\n";
        return 1;
    } catch (const OutputFailed&) {
        errors << "Kestrune: the output failed (" << platform::standard_output_failure()
               << "); the game was not saved.\n";
        return 1;
    }
    out().flush();
    return 0;
}

int run_game_on_console() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    platform::prepare_console();
    ConsoleSettings settings;
    settings.clear_with_escapes = platform::stdout_is_terminal() && platform::terminal_can_clear();
    settings.wait_for_keys = platform::stdin_is_terminal();
    std::istream input(&platform::standard_input());
    std::ostream output(&platform::standard_output());
    return run_game(input, output, std::cerr, settings);
}

}  // namespace kestrune
