// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/save_file.hpp"
#include "core/saved_fields.hpp"
#include "platform/save_store.hpp"
#include "platform/testing/planted_failures.hpp"
#include "program/game.hpp"
#include "support/game_test.hpp"
#include "support/run_binary.hpp"
#include "support/save_facts.hpp"

namespace kestrune::testing {
namespace {

// Runs each test inside its own scratch directory, where the save file lives.
class SaveFileTest : public GameInScratchDirectoryTest {
protected:
    void TearDown() override {
        platform::testing::reset();
        GameInScratchDirectoryTest::TearDown();
    }
    // Loads the file into a fresh state; true when the checksum accepts it.
    bool load_fresh() {
        game = GameState{};
        load_game();
        return compute_checksum() == game.checksum;
    }
};

TEST_F(SaveFileTest, NewCharacterSavesTheWorkedExampleLineForLine) {
    EXPECT_EQ(compute_checksum(), 4600);
    ASSERT_EQ(save_game().failure, std::nullopt);
    EXPECT_EQ(directory_.read(save_file_name), new_character_save);
}

// The checksum loaded at the start is not kept up to date during play: the save computes the one
// it writes, and only a save that succeeded changes the game's.
TEST_F(SaveFileTest, ASaveWritesTheChecksumOfWhatItSaves) {
    game.checksum = 12345;
    ASSERT_EQ(save_game().failure, std::nullopt);
    EXPECT_EQ(directory_.read(save_file_name), new_character_save);
    EXPECT_EQ(game.checksum, 4600);

    game.gold = 7;
    game.checksum = 999;
    platform::testing::fail(platform::testing::Call::write, "Kestrune.sav.tmp-*", ENOSPC);
    ASSERT_TRUE(save_game().failure.has_value());
    EXPECT_EQ(game.checksum, 999);
    EXPECT_EQ(directory_.read(save_file_name), new_character_save);
}

TEST_F(SaveFileTest, ChecksumCoversChampionsAndItemsButNotEntryZero) {
    for (std::size_t n = 1; n <= 20; ++n) {
        game = GameState{};
        game.champions_beaten[n] = 1;
        EXPECT_EQ(compute_checksum(), 4600 + 1337) << "champion " << n;
    }
    game = GameState{};
    game.champions_beaten[3] = 1;
    game.has_troll_amulet = 1;
    EXPECT_EQ(compute_checksum(), 4600 + 2 * 1337);
    game.champions_beaten[0] = 1;
    game.beggar_helped = 1;
    EXPECT_EQ(compute_checksum(), 4600 + 2 * 1337);
}

TEST_F(SaveFileTest, WrappedNegativeChecksumLoadsAgain) {
    game.gold = 2000000000;
    game.karma = -7;
    game.champions_beaten[20] = 1;
    ASSERT_EQ(save_game().failure, std::nullopt);
    EXPECT_LT(game.checksum, 0);
    const GameState saved = game;
    EXPECT_TRUE(load_fresh());
    EXPECT_EQ(game.gold, saved.gold);
    EXPECT_EQ(game.karma, -7);
    EXPECT_EQ(game.checksum, saved.checksum);
    EXPECT_EQ(game.champions_beaten, saved.champions_beaten);
}

TEST_F(SaveFileTest, LoadingTakesWhatTheFileHolds) {
    struct Case {
        const char* name;
        std::string file;
        bool accepted;
    };
    const Case cases[] = {
        {"the new character", new_character_save, true},
        {"spaces instead of newlines", "2 2 0 0 20 20 0 100 1 100 0 0 4600 0", true},
        {"CRLF line ends", "2\r\n2\r\n0\r\n0\r\n20\r\n20\r\n0\r\n100\r\n1\r\n100\r\n0\r\n0\r\n4600\r\n0\r\n", true},
        {"fourteen values with a matching checksum", "2\n2\n0\n0\n20\n20\n0\n100\n1\n100\n0\n0\n4600\n1", true},
        {"champion entry 0 set", "2 2 0 0 20 20 0 100 1 100 0 0 4600 0 1", true},
        {"an altered attack", "3 2 0 0 20 20 0 100 1 100 0 0 4600 0", false},
        {"an altered item flag", new_character_save.substr(0, new_character_save.size() - 1) + "1", false},
        {"an empty file", "", false},
        {"text", "hello", false},
    };
    for (const Case& c : cases) {
        directory_.write(save_file_name, c.file);
        EXPECT_EQ(load_fresh(), c.accepted) << c.name;
    }
}

TEST_F(SaveFileTest, AReadThatFindsNoNumberEndsTheLoad) {
    struct Case {
        const char* file;
        std::int32_t attack, defense, mp;
    };
    const Case cases[] = {
        {"7 8abc 9", 7, 8, 0},                  // 8 is stored, the read after it fails
        {"7 x 9", 7, 2, 0},                     // every later field keeps its value
        {"7 2147483648 9", 7, 2, 0},            // beyond 32 bits counts as no number
        {"7 18446744073709551617 9", 7, 2, 0},  // ... however far: 64 bits would wrap it to 1
        {"-7 -2147483648 9", -7, INT32_MIN, 9},
    };
    for (const Case& c : cases) {
        directory_.write(save_file_name, c.file);
        load_fresh();
        EXPECT_EQ(game.attack, c.attack) << c.file;
        EXPECT_EQ(game.defense, c.defense) << c.file;
        EXPECT_EQ(game.mp, c.mp) << c.file;
    }
}

// Position n of the file is one field of its own, in the file's order; the reset puts every one
// of them back and leaves the rest of the state alone.
TEST_F(SaveFileTest, EachValueOfTheFileHasAFieldOfItsOwn) {
    std::string file;
    for (std::size_t n = 1; n <= values_in_a_save; ++n) file += std::to_string(n) + "\n";
    directory_.write(save_file_name, file);
    load_fresh();
    const std::int32_t fields[] = {game.attack,   game.defense,      game.mp,         game.max_mp,
                                   game.hp,       game.max_hp,       game.experience, game.next_level_experience,
                                   game.level,    game.gold,         game.karma,      game.spells_known,
                                   game.checksum, game.beggar_helped};
    for (int n = 1; n <= 14; ++n) EXPECT_EQ(fields[n - 1], n) << "position " << n;
    for (int n = 0; n <= 20; ++n) EXPECT_EQ(game.champions_beaten[static_cast<std::size_t>(n)], 15 + n);
    EXPECT_EQ(game.has_elven_cape, 36);
    EXPECT_EQ(game.has_troll_amulet, 37);
    EXPECT_EQ(game.has_vampire_blade, 38);

    game.enemy_hp = 99;
    game.choice = 5;
    reset_character();
    GameState expected;
    expected.enemy_hp = 99;
    expected.choice = 5;
    EXPECT_EQ(saved_values(game), saved_values(expected));
    EXPECT_EQ(game.enemy_hp, 99);
    EXPECT_EQ(game.choice, 5);
}

// A file can be checked without loading it: the game being played stays as it is.
TEST_F(SaveFileTest, CheckingAFileLeavesTheGameAlone) {
    game.gold = 777;
    game.champions_beaten[4] = 1;
    const SavedValues playing = saved_values(game);
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        std::int32_t gold;
    };
    const Case cases[] = {
        {"the new character", new_character_save, true, 100},
        {"an altered gold", "2 2 0 0 20 20 0 100 1 101 0 0 4600 0", false, 101},
        {"no numbers", "hello", false, 100},
    };
    for (const Case& c : cases) {
        const SavedValues values = parse_save_file(c.bytes);
        EXPECT_EQ(checksum_matches(values), c.loads) << c.name;
        EXPECT_EQ(values[9], c.gold) << c.name;
        EXPECT_EQ(saved_values(game), playing) << c.name;
    }
}

TEST_F(SaveFileTest, NegativeValuesRoundTrip) {
    game.karma = -250;
    game.hp = -3;
    game.gold = INT32_MIN;
    ASSERT_EQ(save_game().failure, std::nullopt);
    EXPECT_NE(directory_.read(save_file_name)->find("\n-250\n"), std::string::npos);
    EXPECT_TRUE(load_fresh());
    EXPECT_EQ(game.karma, -250);
    EXPECT_EQ(game.hp, -3);
    EXPECT_EQ(game.gold, INT32_MIN);
}

TEST_F(SaveFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    using platform::testing::Call;
    const std::string old_bytes = "an earlier save\n";
    struct Case {
        Call call;
        int error;  // 0: the write takes nothing, which sets no error of its own
        const char* reason;
    };
    const Case cases[] = {
        {Call::open, EIO, "cannot create a temporary file: Input/output error"},
        {Call::write, ENOSPC, "cannot write: No space left on device"},
        {Call::write, 0, "cannot write: Input/output error"},
        {Call::fsync, EIO, "cannot flush to disk: Input/output error"},
        {Call::close, EIO, "cannot close: Input/output error"},
        {Call::rename, EIO, "cannot replace the old file: Input/output error"},
    };
    for (const Case& c : cases) {
        directory_.write(save_file_name, old_bytes);
        load_fresh();
        platform::testing::fail(c.call, "Kestrune.sav.tmp-*", c.error);
        errno = EACCES;  // what a write that takes nothing must not report
        const auto failure = save_game().failure;
        ASSERT_TRUE(failure.has_value()) << c.reason;
        EXPECT_EQ(failure->reason, c.reason);
        EXPECT_TRUE(failure->old_file_unchanged) << c.reason;
        EXPECT_EQ(directory_.read(save_file_name), old_bytes) << c.reason;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
            << "a temporary file was left after: " << c.reason;
    }
}

// Only a regular file of at most 64 KiB is read: a bigger one cannot be a save the game wrote, and
// a FIFO, a device or a folder is never opened, so nothing can block the start.
TEST_F(SaveFileTest, OnlyASmallRegularFileIsRead) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool accepted;
    };
    const auto padded_to = [](std::size_t size) {
        return [size](const fs::path& at) {
            std::string text = new_character_save;
            text.resize(size, '\n');
            std::ofstream(at, std::ios::binary) << text;
        };
    };
    const Case cases[] = {
        {"64 KiB", padded_to(largest_save_in_bytes), true},
        {"64 KiB and one byte", padded_to(largest_save_in_bytes + 1), false},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, false},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, false},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, false},
        {"a link to a save",
         [](const fs::path& at) {
             std::ofstream("elsewhere.sav", std::ios::binary) << new_character_save;
             fs::create_symlink("elsewhere.sav", at);
         },
         true},
    };
    for (const Case& c : cases) {
        fs::remove_all("elsewhere.sav");
        fs::remove_all(save_file_name);
        c.make(save_file_name);
        EXPECT_EQ(load_fresh(), c.accepted) << c.name;
    }
}

// The first save after a file that did not load keeps that file's bytes as Kestrune.sav.bad,
// replacing an older copy; later saves of the game leave the copy alone.
TEST_F(SaveFileTest, AFileThatDidNotLoadIsKeptWithoutReplacingAnOlderCopy) {
    namespace fs = std::filesystem;
    const std::string kept_name = std::string(save_file_name) + kept_file_suffix;
    directory_.write(kept_name, "an older copy");
    fs::create_directory(kept_name + ".2");  // a name taken by anything is not free
    directory_.write(save_file_name, "not a save");
    ASSERT_FALSE(load_fresh());
    reject_loaded_file();
    const platform::ReplacementReport saved = save_game();
    ASSERT_EQ(saved.failure, std::nullopt);
    EXPECT_EQ(saved.kept_as, kept_name + ".3");
    EXPECT_FALSE(saved.changed_by_another) << "the copy is the file the game loaded";
    EXPECT_EQ(directory_.read(kept_name), "an older copy");
    EXPECT_EQ(directory_.read(kept_name + ".3"), "not a save");
    EXPECT_EQ(directory_.read(save_file_name), save_file_text());

    // Only once: the next save replaces the game's own file.
    game.gold = 5;
    ASSERT_EQ(save_game().kept_as, "");
    EXPECT_EQ(directory_.read(save_file_name), save_file_text());
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 4);
}

TEST_F(SaveFileTest, OnlyAFileThatDidNotLoadIsKept) {
    namespace fs = std::filesystem;
    const std::string kept_name = std::string(save_file_name) + kept_file_suffix;
    struct Case {
        const char* name;
        std::optional<std::string> file;  // Kestrune.sav before the start
        bool rejected;                    // the start-up check reset the character
    };
    const Case cases[] = {
        {"a file that loaded", new_character_save, false},
        {"no file", std::nullopt, true},
    };
    for (const Case& c : cases) {
        fs::remove(save_file_name);
        if (c.file) directory_.write(save_file_name, *c.file);
        load_fresh();
        if (c.rejected) reject_loaded_file();
        ASSERT_EQ(save_game().failure, std::nullopt) << c.name;
        EXPECT_FALSE(fs::exists(kept_name)) << c.name;
    }
    // A file created by the game gets the permissions of any new file.
    const mode_t umask_now = umask(0);
    umask(umask_now);
    EXPECT_EQ(fs::status(save_file_name).permissions(), fs::perms(0666 & ~umask_now));
}

// When the copy cannot be made (no hard link, no rename, no new file for its bytes), nothing is
// replaced, and the next save tries again.
TEST_F(SaveFileTest, ASaveThatCannotKeepTheOldFileReplacesNothing) {
    namespace fs = std::filesystem;
    using platform::testing::Call;
    const std::string kept_name = std::string(save_file_name) + kept_file_suffix;
    directory_.write(save_file_name, "not a save");
    ASSERT_FALSE(load_fresh());
    reject_loaded_file();
    platform::testing::fail(Call::link, save_file_name, EPERM);
    platform::testing::fail(Call::rename_exclusive, save_file_name, EINVAL);
    platform::testing::fail(Call::open, kept_name, EIO);
    const auto failure = save_game().failure;
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, "cannot keep a copy of the old file: Input/output error");
    EXPECT_TRUE(failure->old_file_unchanged);
    EXPECT_EQ(directory_.read(save_file_name), "not a save");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);

    ASSERT_EQ(save_game().failure, std::nullopt);
    EXPECT_EQ(directory_.read(kept_name), "not a save");
}

// Where the file system has no hard links, the old file is renamed to the copy right before the
// new one takes its place, and put back when that fails.
TEST_F(SaveFileTest, WithoutHardLinksTheOldFileIsKeptByARename) {
    const std::string kept_name = std::string(save_file_name) + kept_file_suffix;
    struct Case {
        const char* name;
        bool new_file_moves;
        bool saved;
    };
    const Case cases[] = {
        {"the save succeeds", true, true},
        {"the new file cannot take its place", false, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(kept_name);
        directory_.write(save_file_name, "not a save");
        ASSERT_FALSE(load_fresh());
        reject_loaded_file();
        platform::testing::fail(platform::testing::Call::link, save_file_name, EPERM);
        if (!c.new_file_moves) platform::testing::fail(platform::testing::Call::rename, "Kestrune.sav.tmp-*", EIO);
        const auto failure = save_game().failure;
        EXPECT_EQ(failure.has_value(), !c.saved) << c.name;
        EXPECT_EQ(directory_.read(save_file_name), c.saved ? save_file_text() : "not a save") << c.name;
        EXPECT_EQ(directory_.read(kept_name), c.saved ? std::optional<std::string>("not a save") : std::nullopt)
            << c.name;
        EXPECT_TRUE(!failure || failure->old_file_unchanged) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
                  c.saved ? 2 : 1)
            << c.name;
    }
}

// A link is followed only to a regular file (or to where one is still to be made); a link to
// anything else is replaced itself, and what it points to is never touched.
// A file that did not load and is gone by the time of the save leaves nothing to keep: the save
// makes the file its link leads to, and the link stays.
TEST_F(SaveFileTest, ALinkWhoseFileWentAwayIsSavedThrough) {
    namespace fs = std::filesystem;
    fs::create_directory("synced");
    directory_.write("synced/real.sav", "not a save");
    fs::create_symlink("synced/real.sav", save_file_name);
    ASSERT_FALSE(load_fresh());
    reject_loaded_file();
    fs::remove("synced/real.sav");
    const auto failure = save_game().failure;
    EXPECT_EQ(failure, std::nullopt) << failure->reason;
    EXPECT_EQ(directory_.read("synced/real.sav"), save_file_text());
    EXPECT_TRUE(fs::is_symlink(save_file_name));
    EXPECT_EQ(std::distance(fs::directory_iterator("synced"), fs::directory_iterator()), 1);
}

TEST_F(SaveFileTest, ALinkIsFollowedOnlyToAFile) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string written;  // the path that must hold the new save afterwards
        bool link_stays;
    };
    const Case cases[] = {
        {"a chain of links to a file",
         [] {
             fs::create_directory("synced");
             std::ofstream("synced/real.sav") << "old";
             fs::create_symlink("real.sav", "synced/link");
             fs::create_symlink("synced/link", save_file_name);
         },
         "synced/real.sav", true},
        {"a link to a file still to be made",
         [] {
             fs::create_directory("synced");
             fs::create_symlink("synced/real.sav", save_file_name);
         },
         "synced/real.sav", true},
        {"a loop of links",
         [] {
             fs::create_symlink(save_file_name, "loop");
             fs::create_symlink("loop", save_file_name);
         },
         save_file_name, false},
        {"a link to a folder",
         [] {
             fs::create_directory("synced");
             fs::create_symlink("synced", save_file_name);
         },
         save_file_name, false},
    };
    for (const Case& c : cases) {
        for (const std::string& name : {save_file_name, std::string("synced"), std::string("loop")})
            fs::remove_all(name);
        c.make();
        game = GameState{};
        ASSERT_EQ(save_game().failure, std::nullopt) << c.name;
        EXPECT_EQ(directory_.read(c.written), new_character_save) << c.name;
        EXPECT_EQ(fs::is_symlink(save_file_name), c.link_stays) << c.name;
    }
    // The last case's folder.
    EXPECT_TRUE(fs::is_directory("synced")) << "the folder a link led to was replaced";
}

// With standard output closed, the folder's lock, held for the whole game, never takes its number,
// and the save still holds only its values.
TEST_F(SaveFileTest, TheLockNeverTakesTheNumberOfAClosedStandardStream) {
    // By flock on the folder, and by the socket that stands in where the folder cannot be read.
    for (const bool readable : {true, false}) {
        // Without O_PATH and abstract sockets, a folder that cannot be read cannot be locked.
        if (!readable && !platform::testing::linux_extras()) continue;
        if (!readable) platform::testing::fail(platform::testing::Call::open, ".", EACCES);
        // Output is closed only between here and the restore: nothing may be printed in between.
        std::fflush(stdout);
        const int kept_output = dup(STDOUT_FILENO);
        ASSERT_GE(kept_output, 0);
        close(STDOUT_FILENO);
        const platform::FolderLock lock = platform::system_store().lock(save_in_working_folder()).folder;
        struct stat while_locked {};
        const bool open_while_locked = fstat(STDOUT_FILENO, &while_locked) == 0;
        const bool saved = !save_game().failure.has_value();
        platform::system_store().unlock();
        dup2(kept_output, STDOUT_FILENO);
        close(kept_output);

        EXPECT_EQ(lock.status, platform::LockStatus::held) << readable;
        EXPECT_TRUE(saved) << readable;
        EXPECT_TRUE(open_while_locked) << "the number of standard output was left free, readable: " << readable;
        EXPECT_FALSE(S_ISDIR(while_locked.st_mode) || S_ISSOCK(while_locked.st_mode))
            << "the lock took standard output's number, readable: " << readable;
        EXPECT_EQ(directory_.read(save_file_name), new_character_save);
    }
}

TEST_F(SaveFileTest, ASuccessfulSaveLeavesOnlyTheSaveFile) {
    directory_.write(save_file_name, "an earlier save\n");
    load_fresh();
    ASSERT_EQ(save_game().failure, std::nullopt);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace kestrune::testing
