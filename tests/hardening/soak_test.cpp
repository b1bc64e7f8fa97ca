// SPDX-License-Identifier: MIT
// Hundreds of whole games of the built program with random answers from random save files. Each
// must end with status 0 or 1 within the time limit, and each that ends through Save and quit
// must leave a file that the next start loads without a reset, holding what was shown last. A
// quarter of them are killed with SIGKILL in the middle of saving: the save must then be the
// whole old file or the whole new one, and the next start must clear what the killed one left, or
// keep it as a copy when it may hold a save that differs from the one there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "random_sessions.hpp"
#include "support/run_binary.hpp"
#include "support/save_facts.hpp"
#include "timed_run.hpp"

namespace kestrune::testing {
namespace {

constexpr int session_count = 300;
// Far above what a session needs (milliseconds, a little more under the sanitizers): only a game
// that hangs comes near it.
constexpr std::chrono::seconds session_limit{60};

// The ten numbers of a stats block, in the order the block shows them.
using Stats = std::array<std::int64_t, 10>;  // level, attack, defense, mp, max_mp, hp, max_hp, xp, next, gold

// Reads the stats block that starts at `at`; nullopt when the text there is not one.
std::optional<Stats> parse_stats_block(const std::string& text, std::size_t at) {
    static const char* const pieces[] = {"Current level: ", "\nAttack: ", "\nDefense: ",    "\nMp: ", "/",
                                         "\nHp: ",          "/",          "\nExperience: ", "/",      "\nGold: "};
    Stats stats{};
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const std::string piece = pieces[i];
        if (text.compare(at, piece.size(), piece) != 0) return std::nullopt;
        at += piece.size();
        std::size_t digits = 0;
        try {
            stats[i] = std::stoll(text.substr(at, 12), &digits);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        at += digits;
    }
    if (text.compare(at, 2, "\n\n") != 0) return std::nullopt;
    return stats;
}

// The bytes of a temporary file of the save in `directory` that differ from `save`, if any.
std::optional<std::string> leftover_beside(const ScratchDirectory& directory, const std::optional<std::string>& save) {
    for (const std::string& name : game_files(directory)) {
        if (name.rfind(save_file_name + ".tmp-", 0) != 0) continue;
        std::optional<std::string> bytes = directory.read(name);
        if (save && bytes != save) return bytes;
    }
    return std::nullopt;
}

// The stats block the saved values would show.
std::optional<Stats> stats_of_save(const std::string& file) {
    std::istringstream values(file);
    std::vector<std::int64_t> v;
    for (std::int64_t value = 0; values >> value;) v.push_back(value);
    if (v.size() != values_in_a_save) return std::nullopt;
    return Stats{v[8], v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[9]};
}

// The last stats block in the output, if the output ends with it: after it only the village menu,
// one screen clear and the farewell credits, so nothing happened between the block and the save.
std::optional<Stats> stats_shown_right_before_saving(const std::string& out) {
    const std::size_t block = out.rfind("Current level: ");
    if (block == std::string::npos) return std::nullopt;
    const std::string rest = out.substr(block);
    if (std::count(rest.begin(), rest.end(), '\f') != 1) return std::nullopt;
    if (rest.find("7. Save and quit.\n") == std::string::npos) return std::nullopt;
    return parse_stats_block(out, block);
}

// True when `file` is a whole save as the game writes it: all its values in their exact form and a
// checksum that matches them.
bool is_whole_save(const std::optional<std::string>& file) {
    if (!file) return false;
    const GameState kept = game;
    game = GameState{};
    restore_saved_values(game, parse_save_file(*file));
    const bool whole = save_file_text() == *file && compute_checksum() == game.checksum;
    game = kept;
    return whole;
}

TEST(Soak, RandomGamesFromRandomSavesEndAndKeepWhatWasShown) {
    const std::uint32_t seed = random_sessions_seed();
    SCOPED_TRACE("rerun with KESTRUNE_SOAK_SEED=" + std::to_string(seed));
    RandomSessions soak(seed);
    ScratchDirectory directory;
    std::optional<std::string> save;  // what Kestrune.sav holds before the session
    bool save_is_valid = false;       // ... and whether its checksum matches
    bool just_saved = false;          // the last session ended through Save and quit
    int saved_sessions = 0;
    int killed_with_the_old_file = 0;  // killed before the new file took its place
    int killed_with_the_new_file = 0;
    const std::string kept_name = std::string(save_file_name) + kept_file_suffix;

    // Every file that a session saves is loaded by the next one, the last one's included.
    for (int session = 0; session < session_count || just_saved; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        const bool keep = just_saved || (save_is_valid ? soak.chance(40) : soak.chance(20));
        if (!keep) {
            save_is_valid = soak.chance(70);
            save = save_is_valid ? std::optional<std::string>(soak.valid_save()) : soak.broken_save();
        }
        std::filesystem::remove(directory.path() / save_file_name);
        std::filesystem::remove(directory.path() / kept_name);
        std::filesystem::remove(directory.path() / (kept_name + ".2"));
        if (save) directory.write(save_file_name, *save);
        // A temporary file that a killed game left is kept as the first copy when it differs
        // from the save; the copy of a file that did not load then comes second.
        const std::optional<std::string> leftover = leftover_beside(directory, save);
        const std::string reset_copy = leftover ? kept_name + ".2" : kept_name;

        const std::string input = soak.answers();
        // Half of the kills come at once, the others up to 1.5 ms later, across the steps of the save.
        const auto kill_delay = std::chrono::microseconds(soak.chance(50) ? 0 : soak.below(1500));
        const TimedRun run = soak.chance(25)
                                 ? run_game_binary_killed_while_saving(directory, input, session_limit, kill_delay)
                                 : run_game_binary_within(directory, input, session_limit);
        ASSERT_TRUE(run.ended) << "the game did not end within " << session_limit.count() << " s; input:\n" << input;
        const std::optional<std::string> after = directory.read(save_file_name);
        const std::optional<std::string> kept = directory.read(reset_copy);
        if (leftover) {
            EXPECT_EQ(directory.read(kept_name), leftover) << "the leftover was not kept";
        }

        if (run.status == 128 + SIGKILL) {
            ASSERT_TRUE(after == save || is_whole_save(after))
                << "killed while saving, the file holds neither the old save nor a whole new one:\n"
                << after.value_or("(none)");
            EXPECT_TRUE(!kept || kept == save) << "the kept copy is not the old file";
            ++(after == save ? killed_with_the_old_file : killed_with_the_new_file);
            just_saved = after != save;
            if (just_saved) {
                save = after;
                save_is_valid = true;
            }
            continue;
        }
        ASSERT_TRUE(run.status == 0 || run.status == 1) << "status " << run.status << "\n" << run.err;
        // Whatever a game killed before this one left in the middle of its save is gone.
        for (const std::string& name : game_files(directory))
            EXPECT_TRUE(name == save_file_name || name == kept_name || name == reset_copy)
                << name << " was left in the folder";

        // A valid file is loaded as it stands: no reset, and the first stats show its values.
        if (save_is_valid) {
            ASSERT_EQ(run.out.rfind(title, 0), 0u) << "save file:\n" << *save;
            const auto first_stats = parse_stats_block(run.out, run.out.find("Current level: "));
            ASSERT_TRUE(first_stats.has_value());
            EXPECT_EQ(first_stats, stats_of_save(*save)) << "save file:\n" << *save;
        }

        if (run.status == 1) {
            EXPECT_EQ(run.err, "Kestrune: the input ended, so the game stopped without saving.\n");
            ASSERT_EQ(after, save) << "a game that was not saved changed the file";
            EXPECT_EQ(kept, std::nullopt);
            just_saved = false;
            continue;
        }
        EXPECT_EQ(run.err, "");
        ASSERT_TRUE(after.has_value());
        if (const auto shown = stats_shown_right_before_saving(run.out)) {
            EXPECT_EQ(stats_of_save(*after), shown) << "saved:\n" << *after;
        }
        // A file that was reset is kept beside the new one, byte for byte.
        const bool reset = run.out.rfind("Save file checksum incorrect", 0) == 0;
        EXPECT_EQ(kept, reset ? save : std::nullopt);
        ++saved_sessions;
        save = after;
        save_is_valid = true;
        just_saved = true;
    }
    ::testing::Test::RecordProperty("killed_with_the_old_file", killed_with_the_old_file);
    ::testing::Test::RecordProperty("killed_with_the_new_file", killed_with_the_new_file);
    // Without kills, the checks on a crash while saving would have proved nothing.
    EXPECT_GT(killed_with_the_old_file + killed_with_the_new_file, 0);
    // Without sessions that save, the checks on saving would have proved nothing.
    EXPECT_GT(saved_sessions, session_count / 10);
}

}  // namespace
}  // namespace kestrune::testing
