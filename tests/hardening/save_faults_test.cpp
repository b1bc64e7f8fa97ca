// SPDX-License-Identifier: MIT
// The save of the built game against hostile folders, rival games and failing writes: planted
// links, files that do not load, special and huge files, a second game in the folder, a save
// that fails and then succeeds, output that cannot be written, permissions, links and leftovers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "platform/testing/planted_failures.hpp"
#include "saves.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/run_binary.hpp"
#include "support/save_facts.hpp"
#include "timed_run.hpp"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Far above what any of these games needs (milliseconds), and below the test's own time limit:
// only a game that hangs comes near it.
constexpr std::chrono::seconds limit{20};

mode_t mode_of(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

std::string head_of(const fs::path& path, std::size_t size) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(size, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

// Files and links that someone else planted under the temporary names of the save, pointing at
// a private file elsewhere: the save never writes through them. Those planted before the game
// started are removed as leftovers; those planted while it runs are never opened.
TEST(SaveFaults, PlantedFilesAndLinksAreNeverWrittenThrough) {
    struct Case {
        const char* name;
        const char* planted;
        std::function<void(const fs::path& at, const fs::path& victim)> plant;
    };
    const auto symlink = [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); };
    const auto hard_link = [](const fs::path& at, const fs::path& victim) { fs::create_hard_link(victim, at); };
    const auto fifo = [](const fs::path& at, const fs::path& /*victim*/) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); };
    const Case cases[] = {
        {"a symbolic link at the old name", "Kestrune.sav.tmp", symlink},
        {"a hard link at the old name", "Kestrune.sav.tmp", hard_link},
        {"a symbolic link at a guessed name", "Kestrune.sav.tmp-AAAAAAAAAAAA", symlink},
        {"a hard link at a guessed name", "Kestrune.sav.tmp-Zz09Zz09Zz09", hard_link},
        {"a FIFO at the old name", "Kestrune.sav.tmp", fifo},
    };
    for (const bool while_running : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (while_running ? ", planted while the game runs" : ", planted before"));
            ScratchDirectory directory;
            ScratchDirectory elsewhere;
            elsewhere.write("notes.txt", "private notes\n");
            const auto plant = [&] { c.plant(directory.path() / c.planted, elsewhere.path() / "notes.txt"); };
            if (!while_running) plant();
            PipedGame game(directory);
            ASSERT_TRUE(game.wait_for_output("Your choice: ", limit));
            if (while_running) plant();
            game.type("6\n7\n");
            const TimedRun run = game.finish(limit);
            ASSERT_TRUE(run.ended) << "the game hung";
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(elsewhere.read("notes.txt"), "private notes\n");
            EXPECT_EQ(directory.read(save_file_name), new_character());
            std::vector<std::string> files{save_file_name};
            if (while_running) files.emplace_back(c.planted);
            EXPECT_EQ(game_files(directory), files);
        }
    }
}

// A file that does not load resets the character as before; the save that replaces it first
// keeps its bytes beside it, so that the character can still be recovered by hand.
TEST(SaveFaults, AFileThatDoesNotLoadIsKeptByteForByte) {
    const std::string valid = save_of(rich());
    std::string utf16 = "\xFF\xFE";
    for (const char c : valid) utf16 += std::string{c, '\0'};
    std::string random_bytes;
    unsigned state = 12345;
    for (int i = 0; i < 300; ++i) random_bytes += static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + valid},
        {"a NUL byte", valid.substr(0, 4) + '\0' + valid.substr(4)},
        {"UTF-16", utf16},
        {"random bytes", random_bytes},
        {"a valid save followed by more than 64 KiB", valid + std::string(largest_save_in_bytes, '\n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write(save_file_name, c.bytes);
        const TimedRun run = run_game_binary_within(directory, "7\n", limit);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(reset_message, 0), 0u);
        EXPECT_TRUE(directory.read(kept_name) == c.bytes) << "the kept copy differs from the file that did not load";
        EXPECT_EQ(directory.read(save_file_name), new_character());
        EXPECT_EQ(game_files(directory), (std::vector<std::string>{save_file_name, kept_name}));
    }
}

// A FIFO is never opened, so nothing waits for a writer; a huge file is judged by its size and
// never read. Both reset the character and are kept aside by the save, as they were.
TEST(SaveFaults, SpecialAndHugeFilesNeitherHangNorAreRead) {
    const std::string valid = save_of(rich());
    constexpr std::uintmax_t huge = 300ull << 20;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::function<void(const fs::path& kept)> check_kept;
    };
    const Case cases[] = {
        {"300 MB that start with a valid save",
         [&](const fs::path& at) {
             std::ofstream(at, std::ios::binary) << valid;
             fs::resize_file(at, huge);  // sparse: cheap to make and to keep
         },
         [&](const fs::path& kept) {
             EXPECT_EQ(fs::file_size(kept), huge);
             EXPECT_EQ(head_of(kept, valid.size()), valid);
         }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); },
         [](const fs::path& kept) { EXPECT_EQ(fs::symlink_status(kept).type(), fs::file_type::fifo); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        c.make(directory.path() / save_file_name);
        const TimedRun run = run_game_binary_within(directory, "6\n7\n", limit);
        ASSERT_TRUE(run.ended) << "the game hung";
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(reset_message, 0), 0u);
        c.check_kept(directory.path() / kept_name);
        EXPECT_EQ(directory.read(save_file_name), new_character());
        EXPECT_EQ(game_files(directory), (std::vector<std::string>{save_file_name, kept_name}));
    }
}

// A second game in the folder would lose one of the two saves: it is refused before it reads or
// writes anything, and the first game saves what it did.
TEST(SaveFaults, ASecondGameInTheFolderIsRefused) {
    ScratchDirectory directory;
    directory.write(save_file_name, save_of(rich()));
    PseudoTerminalGame first(directory.path().string());
    ASSERT_TRUE(first.read_until("Your choice: "));
    first.type("2\n1\n");
    ASSERT_TRUE(first.read_until("You walk out of the store happily."));

    const TimedRun second = run_game_binary_within(directory, "2\n1\n7\n", limit);
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "Kestrune: another Kestrune is already running in this folder.\n");
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(directory.read(save_file_name), save_of(rich()));

    first.type("7\n ");
    EXPECT_EQ(first.wait_for_exit(), 0);
    EXPECT_EQ(directory.read(save_file_name), save_of(rich_with_a_better_weapon()));
    EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
}

// However a game ends, its lock ends with it: the next game plays. It leaves no file, but for the
// lock file of a build that locks with one, which stays for the next game.
TEST(SaveFaults, TheLockEndsWithItsGame) {
    const std::string lock_file = platform::testing::folder_lock_file();
    for (const int signal_number : {SIGKILL, SIGTERM, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal_number));
        ScratchDirectory directory;
        {
            PseudoTerminalGame first(directory.path().string());
            ASSERT_TRUE(first.read_until("Press any key to continue . . . "));
            first.send_signal(signal_number);
            EXPECT_EQ(first.wait_for_exit(), 128 + signal_number);
        }
        EXPECT_EQ(game_files(directory), std::vector<std::string>{});
        EXPECT_EQ(fs::exists(directory.path() / "Kestrune.lock"), !lock_file.empty());
        const TimedRun next = run_game_binary_within(directory, "7\n", limit);
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
    }
}

// A save that fails keeps the character in play: once the folder is fixed, choosing 7 again
// saves everything the session did.
TEST(SaveFaults, AFailedSaveThenASuccessfulOneLosesNothing) {
    ScratchDirectory directory;
    fs::create_directory(directory.path() / save_file_name);
    PseudoTerminalGame game(directory.path().string());
    ASSERT_TRUE(game.read_until("Press any key to continue . . . "));
    game.type("x");
    ASSERT_TRUE(game.read_until("Your choice: "));
    game.type("2\n1\n");
    ASSERT_TRUE(game.read_until("You walk out of the store happily."));
    game.type("7\n ");
    ASSERT_TRUE(game.read_until("then choose 7 again.")) << game.output();
    EXPECT_NE(game.output().find("Kestrune: could not save Kestrune.sav:"), std::string::npos);

    fs::remove(directory.path() / save_file_name);
    game.type("6\n");
    EXPECT_TRUE(game.read_until("Attack: 3")) << "the character changed after the failed save";
    game.type("7\n ");
    EXPECT_EQ(game.wait_for_exit(), 0);
    EXPECT_EQ(directory.read(save_file_name), save_of(new_with_a_better_weapon()));
    EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
}

// With standard output on a full device or closed, the game's text never lands in the save:
// the file holds the old save or the new one, exactly.
TEST(SaveFaults, OutputThatCannotBeWrittenNeverReachesTheSave) {
    for (const char* output : {"> /dev/full", ">&-"}) {
        SCOPED_TRACE(output);
        ScratchDirectory directory;
        directory.write(save_file_name, save_of(rich()));
        directory.write(".input", "2\n1\n7\n");
        const std::string command =
            "cd '" + directory.path().string() + "' && '" + game_binary() + "' < .input " + output + " 2> .errors";
        std::system(command.c_str());
        const std::optional<std::string> after = directory.read(save_file_name);
        EXPECT_TRUE(after == save_of(rich()) || after == save_of(rich_with_a_better_weapon())) << after.value_or("");
        EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
    }
}

// The save keeps the permissions the player gave it, and a save that is a link to a file
// elsewhere (in a synced folder, say) stays a link: the file it leads to is updated.
TEST(SaveFaults, ASaveKeepsItsPermissionsAndItsLink) {
    for (const mode_t mode : {0600u, 0640u, 0444u}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ScratchDirectory directory;
        directory.write(save_file_name, save_of(rich()));
        ASSERT_EQ(chmod((directory.path() / save_file_name).c_str(), mode), 0);
        EXPECT_EQ(run_game_binary_within(directory, "2\n1\n7\n", limit).status, 0);
        EXPECT_EQ(mode_of(directory.path() / save_file_name), mode);
        EXPECT_EQ(directory.read(save_file_name), save_of(rich_with_a_better_weapon()));
    }

    struct Case {
        const char* name;
        std::string old_bytes;
        std::string saved;
        std::optional<std::string> kept;  // beside the file the link leads to
    };
    const Case cases[] = {
        {"a save that loads", save_of(rich()), save_of(rich_with_a_better_weapon()), std::nullopt},
        {"a save that does not load", "not a save", save_of(new_with_a_better_weapon()), "not a save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        ScratchDirectory synced;
        synced.write("real.sav", c.old_bytes);
        const fs::path link = fs::path("..") / synced.path().filename() / "real.sav";
        fs::create_symlink(link, directory.path() / save_file_name);
        EXPECT_EQ(run_game_binary_within(directory, "2\n1\n7\n", limit).status, 0);
        std::error_code not_a_link;
        EXPECT_EQ(fs::read_symlink(directory.path() / save_file_name, not_a_link), link) << "the link was replaced";
        EXPECT_EQ(synced.read("real.sav"), c.saved);
        EXPECT_EQ(synced.read("real.sav.bad"), c.kept);
        EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
        EXPECT_EQ(game_files(synced).size(), c.kept ? 2u : 1u) << "a temporary file was left beside the real file";
    }
}

// What a crash in the middle of a save left is removed at the next start, even by a game that
// then saves nothing; everything else in the folder stays. Beside the file the links lead to, a
// temporary file may hold the save that a replacement displaced: one that differs from the save
// is kept as a copy.
TEST(SaveFaults, LeftoversOfAnInterruptedSaveAreRemovedAtStart) {
    ScratchDirectory directory;
    ScratchDirectory synced;
    synced.write("real.sav", save_of(rich()));
    fs::create_symlink(synced.path() / "real.sav", directory.path() / save_file_name);
    const std::vector<std::string> leftovers = {"Kestrune.sav.tmp", "Kestrune.sav.tmp-Q1w2E3r4T5y6"};
    // Names that only look like leftovers: one letter short or too many, another infix, notes.
    const std::vector<std::string> others = {"Kestrune.sav.tmp-Q1w2E3r4T5y", "Kestrune.sav.tmp-Q1w2E3r4T5y6U",
                                             "Kestrune.sav.old-Q1w2E3r4T5y6", "Kestrune.sav.tmp-notes", "notes.tmp"};
    for (const std::string& name : leftovers) directory.write(name, "2\n2\n0\n0\n2");
    for (const std::string& name : others) directory.write(name, "mine");
    fs::create_directory(directory.path() / "Kestrune.sav.tmp-ABCDEFGHIJKL");
    synced.write("real.sav.tmp-AbCdEfGhIjKl", "2\n2\n0");
    synced.write("real.sav.tmp", "not the game's");

    const TimedRun run = run_game_binary_within(directory, "6\n", limit);
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> expected = others;
    expected.emplace_back(save_file_name);
    expected.emplace_back("Kestrune.sav.tmp-ABCDEFGHIJKL");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(game_files(directory), expected);
    EXPECT_EQ(game_files(synced), (std::vector<std::string>{"real.sav", "real.sav.bad", "real.sav.tmp"}));
    EXPECT_EQ(synced.read("real.sav.bad"), "2\n2\n0");
    EXPECT_EQ(synced.read("real.sav"), save_of(rich()));
}

}  // namespace
}  // namespace kestrune::testing
