// SPDX-License-Identifier: MIT
// The Windows game in folders whose names are written in scripts that the ANSI code page does not
// hold: the load, the lock, both ways of saving and the copies all reach the file there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "saves.hpp"
#include "windows_runs.hpp"

namespace kestrune::testing {
namespace {

// The wrapper pins wine's locale to C.UTF-8, which gives the game the ANSI code page 1252 of a
// Western-European Windows: it holds "Café" but none of these names.
TEST(WindowsFolderNames, AGameInAFolderNamedInAnyScriptLoadsSavesAndKeepsCopies) {
    for (const std::string folder : {"Łódź", "Документы", "日本語", "🐉 lair"}) {
        SCOPED_TRACE(folder);
        ScratchDirectory directory;
        const std::filesystem::path here = directory.path() / folder;
        std::filesystem::create_directory(here);
        const std::string save = folder + "/" + save_file_name;

        // The first save makes the file, the second replaces it: both must reach the folder.
        const TimedRun first = run_game_in(directory, folder, "7\n");
        EXPECT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(first.err, "") << "the folder was not locked";
        EXPECT_EQ(directory.read(save), new_character());
        const TimedRun second = run_game_in(directory, folder, "2\n1\n7\n");
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(second.out.rfind(title, 0), 0u) << "the save did not load";
        EXPECT_EQ(directory.read(save), save_of(new_with_a_better_weapon()));

        directory.write(save, "not a save");
        const TimedRun third = run_game_in(directory, folder, "7\n");
        EXPECT_EQ(third.status, 0) << third.err;
        EXPECT_EQ(directory.read(folder + "/" + kept_name), "not a save");
        EXPECT_EQ(files_in(here), (std::vector<std::string>{save_file_name, kept_name}));
    }
}

}  // namespace
}  // namespace kestrune::testing
