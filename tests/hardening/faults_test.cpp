// SPDX-License-Identifier: MIT
// Whole games in one process: a save that fails at any step of the file replacement, and games
// played one after another, each of which must start from a fresh state.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/save_file.hpp"
#include "platform/testing/planted_failures.hpp"
#include "program/game.hpp"
#include "support/game_test.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

// Whole games through run_game, with a fixed seed.
class WholeGameTest : public GameInScratchDirectoryTest {
protected:
    void TearDown() override {
        platform::testing::reset();
        GameInScratchDirectoryTest::TearDown();
    }
    // Plays a whole game with a fixed seed; returns the exit status.
    int play(const std::string& answers) { return GameInScratchDirectoryTest::play(answers, 4242u); }
    std::size_t files_in_directory() const { return game_files(directory_).size(); }
};

// A failed save is reported, keeps the old file and returns to the village with the character as
// it was: saved again, nothing of the session is lost; when the input ends instead, the status
// says that nothing was saved.
TEST_F(WholeGameTest, ASaveThatFailsAtAnyStepReturnsToTheVillageAndKeepsTheOldFile) {
    using platform::testing::Call;
    struct Case {
        Call call;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {Call::open, EIO, "cannot create a temporary file: Input/output error"},
        {Call::write, ENOSPC, "cannot write: No space left on device"},
        {Call::fsync, EIO, "cannot flush to disk: Input/output error"},
        {Call::close, EIO, "cannot close: Input/output error"},
        {Call::rename, EIO, "cannot replace the old file: Input/output error"},
    };
    // A character with 1000 gold who buys a weapon before saving, so the new file would differ.
    const std::string old_save = "2\n2\n0\n0\n20\n20\n0\n100\n1\n1000\n0\n0\n45100\n0";
    for (const Case& c : cases) {
        const std::string diagnostic =
            std::string("Kestrune: could not save Kestrune.sav (the previous save is unchanged):\n") + c.reason + ".\n";
        directory_.write(save_file_name, old_save);
        platform::testing::fail(c.call, "Kestrune.sav.tmp-*", c.error);
        EXPECT_EQ(play("2 1 7 6"), 1) << c.reason;
        EXPECT_EQ(errors(), diagnostic + "Kestrune: the input ended, so the game stopped without saving.\n");
        EXPECT_NE(printed().find("\f" + diagnostic +
                                 "Your character is still in play: free some space or fix the folder,\n"
                                 "then choose 7 again.\n\nYou are standing"),
                  std::string::npos)
            << c.reason;
        EXPECT_NE(printed().find("Attack: 3\n"), std::string::npos) << "the character changed: " << c.reason;
        EXPECT_EQ(directory_.read(save_file_name), old_save) << c.reason;
        EXPECT_EQ(game.checksum, 45100) << "the checksum is the loaded one until a save succeeds";
        EXPECT_EQ(files_in_directory(), 1u) << "a temporary file was left after: " << c.reason;

        platform::testing::fail(c.call, "Kestrune.sav.tmp-*", c.error);
        EXPECT_EQ(play("2 1 7 7"), 0) << c.reason;
        EXPECT_EQ(errors(), diagnostic);
        ASSERT_TRUE(directory_.read(save_file_name).has_value());
        EXPECT_EQ(directory_.read(save_file_name)->substr(0, 4), "3\n2\n") << "the purchase was lost: " << c.reason;
        EXPECT_EQ(files_in_directory(), 1u) << c.reason;
    }
}

// Where the folder cannot be locked at all, the game says why and plays on. On Linux: flock
// refused (some network file systems) or a folder that cannot be read, and no socket to stand in
// for it; elsewhere: flock refused, a lock file that cannot be made or opened, or that is a folder.
TEST_F(WholeGameTest, AFolderThatCannotBeLockedStillPlays) {
    using platform::testing::Call;
    struct Case {
        Call refused;
        std::string on;  // the name the refused call is made on
        int error;
        std::string why;
        int times = 1;
        bool folder_in_the_way = false;  // instead, a folder has the lock file's name
    };
    const std::string lock_file = platform::testing::folder_lock_file();
    std::vector<Case> cases;
    if (lock_file.empty()) {
        cases.push_back({Call::flock, ".", ENOLCK, "No locks available"});
        // Held for paths only, which flock cannot lock.
        cases.push_back({Call::open, ".", EACCES, "it cannot be read"});
    } else {
        cases.push_back({Call::flock, lock_file, ENOLCK, lock_file + ": No locks available"});
        cases.push_back({Call::open, lock_file, EROFS, lock_file + ": Read-only file system"});
        cases.push_back({Call::open, lock_file, EACCES, lock_file + ": Permission denied", 5});
        cases.push_back({Call::open, lock_file, 0, lock_file + " is not a file", 0, true});
        // Without a folder held for paths only, there is nothing to lock.
        cases.push_back({Call::open, ".", EACCES, "Permission denied"});
    }
    for (const Case& c : cases) {
        std::filesystem::remove(save_file_name);
        if (!lock_file.empty()) std::filesystem::remove(directory_.path() / lock_file);
        if (c.folder_in_the_way) std::filesystem::create_directory(directory_.path() / lock_file);
        if (c.times > 0) platform::testing::fail(c.refused, c.on, c.error, c.times);
        platform::testing::fail(Call::bind, "*", EPERM);
        EXPECT_EQ(play("6 7"), 0) << c.why;
        EXPECT_EQ(errors(), "Kestrune: cannot lock this folder (" + c.why +
                                ");\na second game started here would not be stopped.\n");
        EXPECT_NE(printed().find("Current level: 1\n"), std::string::npos);
        EXPECT_TRUE(directory_.read(save_file_name).has_value());
        platform::testing::reset();
    }
}

// A save that succeeds but has something to say: a file that could not be read for the
// comparison (kept), a folder that could not be flushed, attributes that could not be kept (the
// new file then gives nobody but its owner access, as the old one's attributes may have said less).
// Each in lines of at most 80 columns, and the game ends saved.
TEST_F(WholeGameTest, ASaveThatSucceedsSaysWhatThePlayerShouldKnow) {
    using platform::testing::Call;
    struct Case {
        const char* name;
        std::function<void()> plan;
        std::string errors;
        bool owner_only = false;  // the new file's permissions are its owner's alone
    };
    const Case cases[] = {
        {"a read error at the comparison",
         [] {
             platform::testing::before(Call::open, "Kestrune.sav.tmp-*",
                                       [] { platform::testing::fail(Call::read, "Kestrune.sav", EIO); });
         },
         "Kestrune: cannot read Kestrune.sav to compare it (Input/output error);\n"
         "it is kept as Kestrune.sav.bad.\n"},
        {"a folder that cannot be flushed", [] { platform::testing::fail(Call::fsync, ".", EIO); },
         "Kestrune: Kestrune.sav is saved, but its folder could not be flushed\n"
         "(Input/output error): a power cut could still lose the save.\n"},
        {"the old file cannot be opened for its attributes",
         [] {
             platform::testing::before(Call::open, "Kestrune.sav.tmp-*",
                                       [] { platform::testing::fail(Call::open, "Kestrune.sav", EMFILE); });
         },
         "Kestrune: the new Kestrune.sav lacks attributes that the old one had:\n"
         "its attributes (Too many open files).\n"
         "So that it allows nobody more than the old one, only its owner may use it.\n",
         true},
    };
    const std::string old_save = "2\n2\n0\n0\n20\n20\n0\n100\n1\n1000\n0\n0\n45100\n0";
    for (const Case& c : cases) {
        std::filesystem::remove(save_file_name);
        std::filesystem::remove(save_file_name + ".bad");
        directory_.write(save_file_name, old_save);
        c.plan();
        EXPECT_EQ(play("7"), 0) << c.name;
        EXPECT_EQ(errors(), c.errors) << c.name;
        ASSERT_TRUE(directory_.read(save_file_name).has_value()) << c.name;
        EXPECT_NE(directory_.read(save_file_name), old_save) << c.name;
        const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
        EXPECT_EQ((std::filesystem::status(save_file_name).permissions() & others) == std::filesystem::perms::none,
                  c.owner_only)
            << c.name;
        platform::testing::reset();
    }
}

TEST_F(WholeGameTest, EveryGameStartsFromAFreshState) {
    // Every place of the village, with invalid answers on the way.
    const std::string tour = "6 9 -1 abc\n0 1 1 1 1 2 3 3 2 1 3 1 4 2 3 3 2 3 1 2 1 1 4 5 3 4 1 5 5 6 7";
    const int status = play(tour);
    const std::string first = printed();
    std::filesystem::remove(save_file_name);

    // Games with other answers in between leave nothing behind for the next one.
    const std::string rich_save = "40\n40\n9\n9\n200\n200\n9000\n9500\n9\n90000\n300\n4\n" +
                                  std::to_string((40 + 40 + 9 + 9 + 200 + 200 + 9 + 300 + 4) * 90000 + 9000 + 9500) +
                                  "\n1";
    directory_.write(save_file_name, rich_save);
    // One ends in the pub, drunk, with karma above 100; the next through Save and quit.
    EXPECT_EQ(play("4 3 3 3 3 3 3 3"), 1);
    EXPECT_EQ(play("7"), 0);
    std::filesystem::remove(save_file_name);

    EXPECT_EQ(play(tour), status);
    EXPECT_EQ(printed(), first);
}

}  // namespace
}  // namespace kestrune::testing
