// SPDX-License-Identifier: MIT
// The folder's lock on Windows under wine: Kestrune.lock keeps a second game away, and the game
// deletes only the lock file it made. A Kestrune.lock of the player's, read-only or not, locks as
// well and stays, as every other file of the player's does.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "saves.hpp"
#include "windows_runs.hpp"

namespace kestrune::testing {
namespace {

const std::string refused = "Kestrune: another Kestrune is already running in this folder.\n";

// Root may write to a file without write permission; the test build's planned failure refuses
// every open for writing of the read-only lock file, as Windows does.
TEST(WindowsLock, ASecondGameIsRefusedAndThePlayersFilesStay) {
    struct Case {
        const char* name;
        bool players_lock;  // a Kestrune.lock was there before the game
        bool read_only;
        std::string first_game;
    };
    const Case cases[] = {
        {"the game's own lock file", false, false, "exec \"$KESTRUNE\""},
        {"the player's Kestrune.lock", true, false, "exec \"$KESTRUNE\""},
        {"the player's read-only Kestrune.lock", true, true,
         "KESTRUNE_FAULTS='CreateFileW(GENERIC_WRITE):Kestrune.lock:ERROR_ACCESS_DENIED:99' "
         "exec \"$KESTRUNE_WITH_FAULTS\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write(save_file_name, save_of(rich()));
        directory.write("notes.txt", "the player's notes\n");
        if (c.players_lock) directory.write("Kestrune.lock", "the player's own\n");
        if (c.read_only)
            std::filesystem::permissions(directory.path() / "Kestrune.lock", std::filesystem::perms::owner_read);

        PipedGame first(directory, c.first_game);
        ASSERT_TRUE(first.wait_for_output("Your choice: ", wine_limit));
        first.type("2\n1\n");
        ASSERT_TRUE(first.wait_for_output("You walk out of the store happily.", wine_limit));
        EXPECT_EQ(directory.read(".errors"), "") << "the folder was not locked";
        // The second game's streams go to files of their own, beside the first game's.
        const TimedRun second =
            run_command_within(directory, "7\n", "exec \"$KESTRUNE\" >second-output 2>second-errors", wine_limit);
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(directory.read("second-errors"), refused);
        EXPECT_EQ(directory.read("second-output"), "");
        std::filesystem::remove(directory.path() / "second-output");
        std::filesystem::remove(directory.path() / "second-errors");

        first.type("7\n");
        const TimedRun run = first.finish(wine_limit);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(directory.read(save_file_name), save_of(rich_with_a_better_weapon()));
        EXPECT_EQ(directory.read("notes.txt"), "the player's notes\n");
        std::vector<std::string> files{save_file_name, "notes.txt"};
        if (c.players_lock) files.insert(files.begin(), "Kestrune.lock");
        EXPECT_EQ(game_files(directory), files);
        if (c.players_lock) {
            EXPECT_EQ(directory.read("Kestrune.lock"), "the player's own\n");
        }
    }
}

// What opening Kestrune.lock says decides: a sharing violation is another game, which the game
// leaves alone; any other refusal is a folder that cannot be locked, where the game warns and plays.
// A save that another program holds without sharing is not read, nor touched.
TEST(WindowsLock, WhatTheFilesOpeningSaysDecidesTheGame) {
    struct Case {
        const char* fault;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"CreateFileW:Kestrune.lock:ERROR_SHARING_VIOLATION", 1, refused},
        {"CreateFileW:Kestrune.lock:ERROR_ACCESS_DENIED:2", 0,
         "Kestrune: cannot lock this folder (Access denied);\na second game started here would not be stopped.\n"},
        {"CreateFileW:Kestrune.sav:ERROR_SHARING_VIOLATION", 1, "Kestrune: cannot read Kestrune.sav: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ScratchDirectory directory;
        directory.write(save_file_name, save_of(rich()));
        const TimedRun run = run_with_faults(directory, "7\n", std::string("KESTRUNE_FAULTS='") + c.fault + "'");
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(directory.read(save_file_name), save_of(rich()));
        EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
    }
}

}  // namespace
}  // namespace kestrune::testing
