// SPDX-License-Identifier: MIT
// Start-up in its fixed order, the village, and the save that ends every finished game. One game
// at a time plays with a save: a game holds the locks of its save from before the load to the end.
#include "program/game.hpp"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "arena/champions.hpp"
#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/save_file.hpp"
#include "core/version.hpp"
#include "program/message.hpp"
#include "village/credits.hpp"
#include "village/village_menu.hpp"

namespace kestrune {

namespace {

// Holds the save's locks while a game runs, and lets them go after it, so that in-process tests
// and replays can play many.
class HeldSave {
public:
    HeldSave(platform::SaveStore& store, const platform::SaveLocation& save)
        : store_(store), locks_(store.lock(save)) {}
    ~HeldSave() { store_.unlock(); }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    const platform::SaveLocks& locks() const { return locks_; }

private:
    platform::SaveStore& store_;
    const platform::SaveLocks locks_;
};

// The console prepared for a game, and put back as it was after it, however the game ends.
class PreparedConsole {
public:
    explicit PreparedConsole(platform::Console& console) : console_(console) { console_.prepare(); }
    ~PreparedConsole() { console_.restore(); }
    PreparedConsole(const PreparedConsole&) = delete;
    PreparedConsole& operator=(const PreparedConsole&) = delete;

private:
    platform::Console& console_;
};

// The warnings for locks that could not be taken: the game plays on without them.
void warn_of_missing_locks(const platform::SaveLocks& locks, const platform::SaveLocation& save,
                           platform::Console& console) {
    // Each in two lines, so that each fits in 80 columns whatever the reason says.
    if (locks.folder.status == platform::LockStatus::not_possible)
        Message(console) << "Kestrune: cannot lock this folder (" << locks.folder.reason << ");\n"
                         << "a second game started here would not be stopped.\n";
    if (locks.save_folder && locks.save_folder->status == platform::LockStatus::not_possible)
        Message(console) << "Kestrune: cannot lock the folder of " << save.name << " (" << locks.save_folder->reason
                         << ");\n"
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

// `text` cut short with "..." to at most `room` columns.
std::string within(const std::string& text, std::size_t room) {
    return text.size() <= room ? text : text.substr(0, room - 3) + "...";
}

// What the player should know of a save that succeeded: a copy kept and why, another version
// that no copy could keep, a save that a power cut could still lose, and what the new file could
// not take from the old one. Each fits in 80 columns a line, as far as the system's words allow.
void report_saved(const platform::Replaced& saved, const platform::SaveLocation& save, platform::Console& console) {
    if (!saved.unread.empty()) {
        Message(console) << "Kestrune: cannot read " << save.name << " to compare it (" << saved.unread << ");\n"
                         << "it is kept as " << saved.kept_as << ".\n";
    } else if (saved.changed) {
        Message(console) << "Kestrune: " << save.name << " changed while this game ran;\n"
                         << "the other version is kept as " << saved.kept_as << ".\n";
    }
    if (!saved.left_as.empty())
        Message(console) << "Kestrune: " << save.name << " changed while this game ran, and no copy could be made\n"
                         << "(" << saved.left_because << "); the other version is left as\n"
                         << saved.left_as << ".\n";
    if (!saved.not_durable.empty())
        Message(console) << "Kestrune: " << save.name << " is saved, but its folder could not be flushed\n"
                         << "(" << saved.not_durable << "): a power cut could still lose the save.\n";
    if (!saved.attributes_not_kept.empty()) {
        std::string names;
        for (const std::string& name : saved.attributes_not_kept) names += (names.empty() ? "" : ", ") + name;
        Message(console) << "Kestrune: the new " << save.name << " lacks attributes that the old one had:\n"
                         << within(names, 40) << " (" << saved.attributes_because << ").\n"
                         << (saved.owner_only
                                 ? "So that it allows nobody more than the old one, only its owner may use it.\n"
                                 : "");
    }
    if (saved.access_narrowed)
        Message(console) << "Kestrune: the new " << save.name << " could not keep the old one's owner or group;\n"
                         << "some who could use the old file may not use the new one.\n";
}

// Saves the final state. When that fails, the player reads why on the screen and standard error
// and plays on from the village with the character as it was, to save again once it is fixed.
bool save_or_report(const platform::SaveStore& store, const platform::SaveLocation& save, platform::Console& console) {
    const platform::Replaced saved = save_game();
    if (!saved.failure) {
        report_saved(saved, save, console);
        return true;
    }
    const platform::ReplaceFailure& failure = *saved.failure;
    game.scene_flag = GameState{}.scene_flag;
    // Two lines, so that each fits in 80 columns whatever the system's reason says.
    const std::string diagnostic = "Kestrune: could not save " + save.name +
                                   (failure.old_file_unchanged ? " (the previous save is unchanged):\n" : ":\n") +
                                   failure.reason + ".\n";
    Message(console) << diagnostic;
    clear_screen();
    out() << diagnostic << store.failed_save_advice() << "\n";
    return false;
}

}  // namespace

platform::SaveLocation save_in_working_folder() { return {".", "Kestrune.sav", "Kestrune.sav", kept_file_suffix}; }

int run_game(platform::Console& console, platform::SaveStore& store, const platform::SaveLocation& save,
             std::optional<std::uint32_t> seed, const std::function<void(std::uint32_t)>& seeded) {
    game = GameState{};
    const PreparedConsole prepared(console);
    attach_console(console);
    attach_save(store, save);
    // Ends a game that stopped before its first screen: what it says stays readable.
    const auto end_before_the_title = [&console] {
        console.hold_window_before_exit();
        return 1;
    };
    // Before anything is read or written: a second game would lose one of the two saves.
    const HeldSave held(store, save);
    if (held.locks().folder.status == platform::LockStatus::held_by_another) {
        Message(console) << "Kestrune: another Kestrune is already running in this folder.\n";
        return end_before_the_title();
    }
    if (held.locks().save_folder && held.locks().save_folder->status == platform::LockStatus::held_by_another) {
        Message(console) << "Kestrune: another Kestrune is already running with "
                         << (held.locks().same_save ? "this save.\n" : "a save in the same folder.\n");
        return end_before_the_title();
    }
    bool saved = false;
    try {
        init_champion_table();
        // A file that is there but cannot be read may hold a character: nothing is touched then.
        if (const std::string unreadable = load_game(); !unreadable.empty()) {
            Message(console) << "Kestrune: cannot read " << save.name << ": " << unreadable << ".\n";
            return end_before_the_title();
        }
        warn_of_missing_locks(held.locks(), save, console);
        accept_loaded_save();
        const std::uint32_t taken = seed.value_or(static_cast<std::uint32_t>(std::time(nullptr)));
        if (seeded) seeded(taken);
        seed_random(taken);
        out() << "Kestrune v" << version << "\n";
        // Choosing 7 ends the village; the save comes at once, and only a saved game says goodbye.
        do {
            village_loop();
            show_output();  // a game whose output was lost on the way is not saved
        } while (!save_or_report(store, save, console));
        saved = true;
        show_credits();
        pause();
    } catch (const InputEnded&) {
        out().flush();
        if (saved) return 0;
        if (const std::string failure = console.input_failure(); !failure.empty()) {
            Message(console) << "Kestrune: the input cannot be read (" << failure << "),\n"
                             << "so the game stopped without saving.\n";
        } else {
            Message(console) << "Kestrune: the input ended, so the game stopped without saving.\n";
        }
        return 1;
    } catch (const OutputFailed&) {
        Message(console) << "Kestrune: the output failed (" << console.output_failure() << "); the game was "
                         << (saved ? "saved.\n" : "not saved.\n");
        return 1;
    }
    out().flush();
    return 0;
}

int run_game_on_console() {
    return run_game(platform::system_console(), platform::system_store(), save_in_working_folder());
}

}  // namespace kestrune
