// SPDX-License-Identifier: MIT
// Start-up in its fixed order, the village, and the save that ends every finished game. One game
// at a time plays with a save: a game holds the lock of its folder, and of the folder where the
// save really lives, from before the load to the end.
#include "program/game.hpp"

#include <cstdint>
#include <ctime>
#include <iostream>
#include <optional>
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

// Holds the locks while a game runs, and lets them go after it, so that in-process tests can
// play many: first the working folder's, then that of the folder the save's links lead to.
struct HeldFolders {
    HeldFolders()
        : working(platform::lock_working_folder()),
          save(working.status == platform::LockStatus::held_by_another ? std::nullopt
                                                                       : platform::lock_save_folder(save_file_name)) {}
    ~HeldFolders() { platform::unlock_folders(); }
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;
    const platform::FolderLock working;
    const std::optional<platform::FolderLock> save;  // none when the save is in the working folder
};

// The warnings for locks that could not be taken: the game plays on without them.
void warn_of_missing_locks(const HeldFolders& folders, std::ostream& errors) {
    // Each in two lines, so that each fits in 80 columns whatever the reason says.
    if (folders.working.status == platform::LockStatus::not_possible)
        errors << "Kestrune: cannot lock this folder (" << folders.working.reason << ");\n"
               << "a second game started here would not be stopped.\n";
    if (folders.save && folders.save->status == platform::LockStatus::not_possible)
        errors << "Kestrune: cannot lock the folder of " << save_file_name << " (" << folders.save->reason << ");\n"
               << "a second game started with this save would not be stopped.\n";
}

// Takes the character that load_game read; a missing or altered save file resets it after the
// credits, and the file is kept aside when a save replaces it.
void accept_loaded_save() {
    remove_interrupted_saves();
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
    const platform::Replaced saved = save_game();
    if (!saved.failure) {
        if (saved.changed)
            errors << "Kestrune: " << save_file_name << " changed while this game ran;\n"
                   << "the other version is kept as " << saved.kept_as << ".\n";
        return true;
    }
    const platform::ReplaceFailure& failure = *saved.failure;
    game.checksum = loaded_checksum;
    game.scene_flag = GameState{}.scene_flag;
    // Two lines, so that each fits in 80 columns whatever the system's reason says.
    const std::string diagnostic = std::string("Kestrune: could not save ") + save_file_name +
                                   (failure.old_file_unchanged ? " (the previous save is unchanged):\n" : ":\n") +
                                   failure.reason + ".\n";
    errors << diagnostic << std::flush;
    clear_screen();
    out() << diagnostic << platform::failed_save_advice() << "\n";
    return false;
}

// Ends a game that stopped before its first screen: what it says stays readable.
int end_before_the_title() {
    platform::hold_window_before_exit();
    return 1;
}

}  // namespace

int run_game(std::istream& in, std::ostream& output, std::ostream& errors, ConsoleSettings settings,
             std::optional<std::uint32_t> seed) {
    game = GameState{};
    attach_console(in, output, settings);
    // Before anything is read or written: a second game would lose one of the two saves.
    const HeldFolders folders;
    if (folders.working.status == platform::LockStatus::held_by_another) {
        errors << "Kestrune: another Kestrune is already running in this folder.\n";
        return end_before_the_title();
    }
    if (folders.save && folders.save->status == platform::LockStatus::held_by_another) {
        errors << "Kestrune: another Kestrune is already running with this save.\n";
        return end_before_the_title();
    }
    bool saved = false;
    try {
        init_champion_table();
        // A file that is there but cannot be read may hold a character: nothing is touched then.
        if (const std::string unreadable = load_game(); !unreadable.empty()) {
            errors << "Kestrune: cannot read " << save_file_name << ": " << unreadable << ".\n";
            return end_before_the_title();
        }
        warn_of_missing_locks(folders, errors);
        accept_loaded_save();
        seed_random(seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));
        out() << "Kestrune v" << version << "\n";
        // Choosing 7 ends the village; the save comes at once, and only a saved game says goodbye.
        do {
            village_loop();
            show_output();  // a game whose output was lost on the way is not saved
        } while (!save_or_report(errors));
        saved = true;
        show_credits();
        pause();
    } catch (const InputEnded&) {
        out().flush();
        if (saved) return 0;
        errors << "Kestrune: the input ended, so the game stopped without saving.\n";
        return 1;
    } catch (const OutputFailed&) {
        errors << "Kestrune: the output failed (" << platform::standard_output_failure() << "); the game was "
               << (saved ? "saved.\n" : "not saved.\n");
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
