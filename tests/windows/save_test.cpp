// SPDX-License-Identifier: MIT
// The Windows save under wine, made to fail at each of its steps by the test build of the game:
// a failed write or flush, a save held by another program, every partial result of ReplaceFileW,
// and a power cut right after the game ends, which undoes any move not written through. Also a
// read-only save, which fails for real, a save that cannot be read, and the largest save that loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "saves.hpp"
#include "windows_runs.hpp"

namespace kestrune::testing {
namespace {

const std::string unchanged_diagnostic = "Kestrune: could not save Kestrune.sav (the previous save is unchanged):\n";

// Every run below ends as if the power went when the game did.
const std::string power_cut = "KESTRUNE_POWER_CUT_AT_EXIT=1 ";

// `text` as the game writes it on Windows, where the wrapper does not turn it back.
std::string in_windows_lines(const std::string& text) {
    std::string lines;
    for (const char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
}

// A save that fails at any step leaves the old save as it was and nothing beside it, however the
// step failed; the game says so and which step it was.
TEST(WindowsReplace, AFailedStepLeavesTheOldSaveAndNothingElse) {
    struct Case {
        const char* fault;
        const char* step;
    };
    const Case cases[] = {
        {"CreateFileW:Kestrune.sav.tmp-*:ERROR_ACCESS_DENIED", "cannot create a temporary file: "},
        {"WriteFile:Kestrune.sav.tmp-*:ERROR_HANDLE_DISK_FULL", "cannot write: "},
        {"FlushFileBuffers:Kestrune.sav.tmp-*:ERROR_DISK_FULL", "cannot flush to disk: "},
        {"CloseHandle:Kestrune.sav.tmp-*:ERROR_WRITE_FAULT", "cannot close: "},
        // Another program (a sync client, a virus scanner) holds the save without sharing.
        {"ReplaceFileW:Kestrune.sav:ERROR_SHARING_VIOLATION", "cannot replace the old file: "},
        // ReplaceFileW's partial results that leave both files under their own names.
        {"ReplaceFileW:Kestrune.sav:ERROR_UNABLE_TO_REMOVE_REPLACED", "cannot replace the old file: "},
        {"ReplaceFileW:Kestrune.sav:ERROR_UNABLE_TO_MOVE_REPLACEMENT", "cannot replace the old file: "},
        // The old file left for the backup name, and comes back.
        {"ReplaceFileW:Kestrune.sav:ERROR_UNABLE_TO_MOVE_REPLACEMENT_2", "cannot replace the old file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ScratchDirectory directory;
        directory.write(save_file_name, save_of(rich()));
        const TimedRun run = run_with_faults(directory, "2\n1\n7\n", power_cut + "KESTRUNE_FAULTS='" + c.fault + "'");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind(unchanged_diagnostic + c.step, 0), 0u) << run.err;
        EXPECT_NE(run.out.find(unchanged_diagnostic + c.step), std::string::npos);
        EXPECT_EQ(directory.read(save_file_name), save_of(rich()));
        EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
    }
}

// Where ReplaceFileW left the old file under the backup name and it cannot come back, the new one
// takes the free name; where neither can move, both stay, and nothing is deleted. A save after a
// failed one adds nothing, and whatever was saved stays after the power goes.
TEST(WindowsReplace, WhatAFailedReplaceLeftIsPutRightWithoutLosingEitherFile) {
    const std::string cannot_return = ",MoveFileExW:Kestrune.sav.bad:ERROR_ACCESS_DENIED";
    const std::string cannot_take_the_name = ",MoveFileExW:Kestrune.sav.tmp-*:ERROR_ACCESS_DENIED";
    const std::string kept_temporary = "Kestrune.sav.tmp-AAAAAAAAAAAA";
    struct Case {
        const char* name;
        bool old_save;
        std::string faults;
        const char* answers;
        int status;
        std::vector<std::string> files;
        std::optional<std::string> saved;
    };
    const std::string replace_2 = "ReplaceFileW:Kestrune.sav:ERROR_UNABLE_TO_MOVE_REPLACEMENT_2";
    const Case cases[] = {
        {"a first save", false, "", "7\n", 0, {save_file_name}, new_character()},
        {"the old file cannot come back",
         true,
         replace_2 + cannot_return,
         "2\n1\n7\n",
         0,
         {save_file_name},
         save_of(rich_with_a_better_weapon())},
        {"neither file can move",
         true,
         replace_2 + cannot_return + cannot_take_the_name,
         "2\n1\n7\n",
         1,
         {kept_name, kept_temporary},
         std::nullopt},
        {"a save after a failed one",
         true,
         replace_2,
         "2\n1\n7\n7\n",
         0,
         {save_file_name},
         save_of(rich_with_a_better_weapon())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        if (c.old_save) directory.write(save_file_name, save_of(rich()));
        const TimedRun run =
            run_with_faults(directory, c.answers,
                            power_cut + "KESTRUNE_TEMPORARY_LETTERS=AAAAAAAAAAAA KESTRUNE_FAULTS='" + c.faults + "'");
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(directory.read(save_file_name), c.saved);
        EXPECT_EQ(game_files(directory), c.files);
        if (c.saved) continue;
        EXPECT_EQ(run.err.rfind("Kestrune: could not save Kestrune.sav:\ncannot replace the old file: ", 0), 0u)
            << run.err;
        EXPECT_EQ(directory.read(kept_name), save_of(rich()));
        EXPECT_EQ(directory.read(kept_temporary), in_windows_lines(save_of(rich_with_a_better_weapon())));
    }
}

// A read-only save cannot be replaced on Windows: each try says so and leaves no new copy, whether
// the save loaded or not.
TEST(WindowsReplace, AReadOnlySaveFailsEachTryAndLeavesNoCopy) {
    for (const std::string& old : {std::string("not a save"), save_of(rich())}) {
        SCOPED_TRACE(old);
        ScratchDirectory directory;
        directory.write(save_file_name, old);
        std::filesystem::permissions(directory.path() / save_file_name, std::filesystem::perms::owner_read);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            const TimedRun run = run_game_binary_within(directory, "7\n", wine_limit);
            EXPECT_EQ(run.status, 1) << "attempt " << attempt;
            EXPECT_EQ(run.err.rfind(unchanged_diagnostic + "cannot replace the old file: ", 0), 0u) << run.err;
        }
        EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
        EXPECT_EQ(directory.read(save_file_name), old);
    }
}

// The game reads a save of up to 64 KiB whole, in pieces; one byte more and it does not load.
TEST(WindowsLoad, ASaveOfExactly64KiBLoads) {
    const std::string valid = save_of(rich());
    for (const std::size_t size : {largest_save_file, largest_save_file + 1}) {
        SCOPED_TRACE(size);
        ScratchDirectory directory;
        directory.write(save_file_name, valid + std::string(size - valid.size(), '\n'));
        const TimedRun run = run_game_binary_within(directory, "7\n", wine_limit);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(size == largest_save_file ? title : reset_message, 0), 0u);
    }
}

// A save that cannot be read (the disk fails under it) is left alone: the game says why and
// stops before its title, and never takes what it read so far for the whole file, which would
// reset the character and shelve the good save as a copy.
TEST(WindowsLoad, ASaveThatCannotBeReadIsLeftAlone) {
    ScratchDirectory directory;
    directory.write(save_file_name, save_of(rich()));
    const TimedRun run =
        run_with_faults(directory, "7\n", "KESTRUNE_FAULTS='ReadFile:Kestrune.sav:ERROR_LOCK_VIOLATION'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("Kestrune: cannot read Kestrune.sav: ", 0), 0u) << run.err;
    EXPECT_EQ(directory.read(save_file_name), save_of(rich()));
    EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
}

}  // namespace
}  // namespace kestrune::testing
