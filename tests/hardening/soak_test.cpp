// SPDX-License-Identifier: MIT
// Hundreds of whole games of the built program with random answers from random save files. Each
// must end with status 0 or 1 within the time limit, and each that ends through Save and quit
// must leave a file that the next start loads without a reset, holding what was shown last. A
// quarter of them are killed with SIGKILL in the middle of saving: the save must then be the
// whole old file or the whole new one, and the next start must clear what the killed one left.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "support/run_binary.hpp"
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

// The stats block the saved values would show.
std::optional<Stats> stats_of_save(const std::string& file) {
    std::istringstream values(file);
    std::vector<std::int64_t> v;
    for (std::int64_t value = 0; values >> value;) v.push_back(value);
    if (v.size() != 38) return std::nullopt;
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

// True when `file` is a whole save as the game writes it: 38 values in their exact form and a
// checksum that matches them.
bool is_whole_save(const ScratchDirectory& directory, const std::optional<std::string>& file) {
    if (!file) return false;
    const GameState kept = game;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory.path());
    game = GameState{};
    load_game();
    const bool whole = save_file_text() == *file && compute_checksum() == game.checksum;
    std::filesystem::current_path(previous);
    game = kept;
    return whole;
}

class Soak {
public:
    explicit Soak(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }
    bool chance(std::uint32_t percent) { return below(100) < percent; }

    // A number for a saved field: mostly from the range play gives, sometimes an edge of 32 bits.
    std::int32_t field_value(std::int32_t low, std::int32_t high) {
        constexpr std::int32_t edges[] = {0,
                                          -1,
                                          1,
                                          std::numeric_limits<std::int32_t>::max(),
                                          std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max() - 5,
                                          std::numeric_limits<std::int32_t>::min() + 5,
                                          -100};
        if (chance(12)) return edges[below(std::size(edges))];
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
        return static_cast<std::int32_t>(static_cast<std::int64_t>(low) + below(span));
    }

    // A save file with a matching checksum: a character that play could have made, or an edited one.
    std::string valid_save() {
        const GameState kept = game;
        game = GameState{};
        game.level = field_value(1, chance(80) ? 21 : 1000);
        game.attack = field_value(2, 60);
        game.defense = field_value(2, 60);
        game.max_mp = field_value(0, 25);
        game.mp = field_value(0, 25);
        game.max_hp = field_value(20, 300);
        game.hp = field_value(-50, 300);
        game.experience = field_value(0, 40000);
        game.next_level_experience = field_value(0, 60000);
        game.gold = field_value(0, chance(30) ? 30000 : std::numeric_limits<std::int32_t>::max() - 1);
        game.karma = field_value(-150, 150);
        game.spells_known = field_value(0, 4);
        game.beggar_helped = field_value(0, 1);
        for (std::int32_t& beaten : game.champions_beaten) beaten = chance(40) ? 1 : 0;
        game.has_elven_cape = field_value(0, 1);
        game.has_troll_amulet = field_value(0, 1);
        game.has_vampire_blade = field_value(0, 1);
        game.checksum = compute_checksum();
        std::string text = save_file_text();
        game = kept;
        return text;
    }

    // A damaged file or none; the checksum refuses nearly all of them.
    std::optional<std::string> broken_save() {
        switch (below(4)) {
            case 0:
                return std::nullopt;
            case 1:
                return std::string("not a save\n");
            case 2: {
                const std::string text = valid_save();
                return text.substr(0, below(static_cast<std::uint32_t>(text.size())));
            }
            default: {
                std::string text = valid_save();
                text[text.find('\n') - 1] ^= 1;  // the last digit of the attack
                return text;
            }
        }
    }

    // One answer as a player might type it, with its line end. Seven, which saves and quits at
    // the village, comes in `quit_per_mille` of the answers, so that sessions play long or short.
    std::string answer(std::uint32_t quit_per_mille) {
        static const char* const odd[] = {
            "abc",         "x",    "-", "+",  "+-1", "-3",  "+2",  "99999999999999999999", "-2147483649", "2147483647",
            "-2147483648", "0790", "",  "  ", "4x",  "1 2", "0007"};
        static const char* const small[] = {"0", "1", "2", "3", "4", "5", "6", "8", "9"};
        std::string text;
        if (below(1000) < quit_per_mille) {
            text = chance(50) ? "7" : "6\n7";  // with the stats just before, when in the village
        } else {
            const std::uint32_t kind = below(100);
            if (kind < 65)
                text = small[below(std::size(small))];
            else if (kind < 75)
                text = std::to_string(10 + below(15));
            else if (kind < 80)
                text = std::to_string(below(20000));
            else
                text = odd[below(std::size(odd))];
        }
        return text + (chance(85) ? "\n" : " ");
    }

    std::string answers() {
        std::string text = "6\n";  // the loaded character's stats come first
        constexpr std::uint32_t quit_rates[] = {2, 10, 60};
        const std::uint32_t quit_per_mille = quit_rates[below(std::size(quit_rates))];
        const std::uint32_t count = 1 + below(chance(20) ? 3000 : 400);
        for (std::uint32_t i = 0; i < count; ++i) text += answer(quit_per_mille);
        return text;
    }

private:
    std::mt19937 random_;
};

std::uint32_t soak_seed() {
    if (const char* seed = std::getenv("KESTRUNE_SOAK_SEED")) return static_cast<std::uint32_t>(std::stoul(seed));
    return std::random_device{}();
}

TEST(Soak, RandomGamesFromRandomSavesEndAndKeepWhatWasShown) {
    const std::uint32_t seed = soak_seed();
    SCOPED_TRACE("rerun with KESTRUNE_SOAK_SEED=" + std::to_string(seed));
    Soak soak(seed);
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
        if (save) directory.write(save_file_name, *save);

        const std::string input = soak.answers();
        // Half of the kills come at once, the others up to 1.5 ms later, across the steps of the save.
        const auto kill_delay = std::chrono::microseconds(soak.chance(50) ? 0 : soak.below(1500));
        const TimedRun run = soak.chance(25)
                                 ? run_game_binary_killed_while_saving(directory, input, session_limit, kill_delay)
                                 : run_game_binary_within(directory, input, session_limit);
        ASSERT_TRUE(run.ended) << "the game did not end within " << session_limit.count() << " s; input:\n" << input;
        const std::optional<std::string> after = directory.read(save_file_name);
        const std::optional<std::string> kept = directory.read(kept_name);

        if (run.status == 128 + SIGKILL) {
            ASSERT_TRUE(after == save || is_whole_save(directory, after))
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
            EXPECT_TRUE(name == save_file_name || name == kept_name) << name << " was left in the folder";

        // A valid file is loaded as it stands: no reset, and the first stats show its values.
        if (save_is_valid) {
            ASSERT_EQ(run.out.rfind("Kestrune v0.9\n", 0), 0u) << "save file:\n" << *save;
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
