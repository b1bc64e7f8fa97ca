// SPDX-License-Identifier: MIT
// Start-up in its fixed order, the village, and the save that ends every finished game. One game
// at a time plays with a save: a game holds the locks of its save from before the load to the end.
#include "program/game.hpp"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "arena/champions.hpp"
#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/save_file.hpp"
#include "core/translation.hpp"
#include "core/utf8_text.hpp"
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
        Message(console) << tr(
            // TRANSLATORS: %1$s is why the lock could not be taken.
            "Kestrune: cannot lock this folder (%1$s);\n"
            "a second game started here would not be stopped.\n",
            {tr_reason(locks.folder.reason)});
    if (locks.save_folder && locks.save_folder->status == platform::LockStatus::not_possible)
        Message(console) << tr(
            // TRANSLATORS: %1$s is the save file's name, %2$s why the lock could not be taken.
            "Kestrune: cannot lock the folder of %1$s (%2$s);\n"
            "a second game started with this save would not be stopped.\n",
            {save.name, tr_reason(locks.save_folder->reason)});
}

// Takes the character that load_game read; a missing or altered save file resets it after the
// credits, and the file is kept aside when a save replaces it.
void accept_loaded_save() {
    remove_interrupted_saves();
    if (compute_checksum() == game.checksum) return;
    reject_loaded_file();
    out() << tr("Save file checksum incorrect, or no save file found. Character reset.\n") << "\n";
    show_credits();
    pause();
    reset_character();
}

// `text` cut short with "..." to at most `room` columns.
std::string within(const std::string& text, std::size_t room) {
    return display_columns(text) <= room ? text : std::string(start_within(text, room - 3)) + "...";
}

// What the player should know of a save that succeeded: a copy kept and why, another version
// that no copy could keep, a save that a power cut could still lose, and what the new file could
// not take from the old one. Each fits in 80 columns a line, as far as the system's words allow.
void report_saved(const platform::ReplacementReport& saved, const platform::SaveLocation& save,
                  platform::Console& console) {
    if (!saved.not_compared_because.empty()) {
        Message(console) << tr(
            // TRANSLATORS: %1$s is the save file's name, %2$s the system's reason, %3$s the name of
            // the copy kept.
            "Kestrune: cannot read %1$s to compare it (%2$s);\n"
            "it is kept as %3$s.\n",
            {save.name, tr_reason(saved.not_compared_because), saved.kept_as});
    } else if (saved.changed_by_another) {
        Message(console) << tr(
            // TRANSLATORS: %1$s is the save file's name, %2$s the name of the copy kept.
            "Kestrune: %1$s changed while this game ran;\n"
            "the other version is kept as %2$s.\n",
            {save.name, saved.kept_as});
    }
    if (!saved.other_version_left_as.empty())
        Message(console) << tr(
            // TRANSLATORS: %1$s is the save file's name, %2$s the system's reason, %3$s the name of
            // the file left, on a line of its own.
            "Kestrune: %1$s changed while this game ran, and no copy could be made\n"
            "(%2$s); the other version is left as\n"
            "%3$s.\n",
            {save.name, tr_reason(saved.left_because), saved.other_version_left_as});
    if (!saved.not_durable.empty())
        Message(console) << tr(
            // TRANSLATORS: %1$s is the save file's name, %2$s the system's reason.
            "Kestrune: %1$s is saved, but its folder could not be flushed\n"
            "(%2$s): a power cut could still lose the save.\n",
            {save.name, tr_reason(saved.not_durable)});
    if (!saved.attributes_not_kept.empty()) {
        std::string names;
        for (const std::string& name : saved.attributes_not_kept)
            names += (names.empty() ? "" : ", ") + tr_reason(name);
        // TRANSLATORS: %1$s is the save file's name, %2$s a list of the file's attributes (at
        // most 40 columns), %3$s the system's reason.
        Message(console) << tr("Kestrune: the new %1$s lacks attributes that the old one had:\n"
                               "%2$s (%3$s).\n",
                               {save.name, within(names, 40), tr_reason(saved.attributes_because)})
                         << (saved.owner_only
                                 ? tr("So that it allows nobody more than the old one, only its owner may use it.\n")
                                 : "");
    }
    if (saved.access_narrowed)
        Message(console) << tr(
            // TRANSLATORS: %1$s is the save file's name.
            "Kestrune: the new %1$s could not keep the old one's owner or group;\n"
            "some who could use the old file may not use the new one.\n",
            {save.name});
}

// What the player reads of a save that failed: the file, whether the previous save is intact, and
// why, in two lines, so that each fits in 80 columns whatever the system's reason says.
std::string save_failure(const platform::ReplaceFailure& failure, const platform::SaveLocation& save) {
    if (failure.old_file_unchanged)
        return tr(
            // TRANSLATORS: %1$s is the save file's name, %2$s the system's reason.
            "Kestrune: could not save %1$s (the previous save is unchanged):\n"
            "%2$s.\n",
            {save.name, tr_reason(failure.reason)});
    return tr(
        // TRANSLATORS: %1$s is the save file's name, %2$s the system's reason.
        "Kestrune: could not save %1$s:\n"
        "%2$s.\n",
        {save.name, tr_reason(failure.reason)});
}

// Saves the final state. When that fails, the player reads why on the screen and standard error
// and plays on from the village with the character as it was, to save again once it is fixed.
bool save_or_report(const platform::SaveStore& store, const platform::SaveLocation& save, platform::Console& console) {
    const platform::ReplacementReport saved = save_game();
    if (!saved.failure) {
        report_saved(saved, save, console);
        return true;
    }
    const platform::ReplaceFailure& failure = *saved.failure;
    game.scene_flag = GameState{}.scene_flag;
    const std::string diagnostic = save_failure(failure, save);
    Message(console) << diagnostic;
    clear_screen();
    // The store gives its advice in English, the key of its translation.
    out() << diagnostic << tr(store.failed_save_advice()) << "\n";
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
        Message(console) << tr("Kestrune: another Kestrune is already running in this folder.\n");
        return end_before_the_title();
    }
    if (held.locks().save_folder && held.locks().save_folder->status == platform::LockStatus::held_by_another) {
        Message(console) << (held.locks().same_save
                                 ? tr("Kestrune: another Kestrune is already running with this save.\n")
                                 : tr("Kestrune: another Kestrune is already running with a save in the same "
                                      "folder.\n"));
        return end_before_the_title();
    }
    bool saved = false;
    try {
        init_champion_table();
        // A file that is there but cannot be read may hold a character: nothing is touched then.
        if (const std::string unreadable = load_game(); !unreadable.empty()) {
            // TRANSLATORS: %1$s is the save file's name, %2$s the system's reason.
            Message(console) << tr("Kestrune: cannot read %1$s: %2$s.\n", {save.name, tr_reason(unreadable)});
            return end_before_the_title();
        }
        warn_of_missing_locks(held.locks(), save, console);
        accept_loaded_save();
        const std::uint32_t taken = seed.value_or(static_cast<std::uint32_t>(std::time(nullptr)));
        if (seeded) seeded(taken);
        seed_random(taken);
        // TRANSLATORS: the title line; %1$s is the game's version, such as 0.9.
        out() << tr("Kestrune v%1$s\n", {version});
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
            Message(console) << tr(
                // TRANSLATORS: %1$s is the system's reason.
                "Kestrune: the input cannot be read (%1$s),\n"
                "so the game stopped without saving.\n",
                {failure});
        } else {
            Message(console) << tr("Kestrune: the input ended, so the game stopped without saving.\n");
        }
        return 1;
    } catch (const OutputFailed&) {
        const std::string reason = console.output_failure();
        if (saved) {
            // TRANSLATORS: %1$s is the system's reason.
            Message(console) << tr("Kestrune: the output failed (%1$s); the game was saved.\n", {reason});
        } else {
            // TRANSLATORS: %1$s is the system's reason.
            Message(console) << tr("Kestrune: the output failed (%1$s); the game was not saved.\n", {reason});
        }
        return 1;
    }
    out().flush();
    return 0;
}

int run_game_on_console() {
    return run_game(platform::system_console(), platform::system_store(), save_in_working_folder());
}

}  // namespace kestrune
