// SPDX-License-Identifier: MIT
// What the POSIX store does beyond the contract of every store: another program's write in the
// instant before the new file takes the name, copies on file systems without hard links or
// renames that refuse to replace, ten thousand copies, a save swapped for a link as it is opened,
// reads interrupted by signals, writes that take part of the bytes or are interrupted, copies
// flushed, extended attributes, the owner, group and mode of a save, and a lock file replaced as
// it is locked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/save_store.hpp"
#include "platform/testing/planted_failures.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;
using platform::testing::Call;

constexpr std::size_t limit = std::size_t{64} * 1024;

class PosixStoreTest : public ::testing::Test {
protected:
    void TearDown() override { platform::testing::reset(); }

    platform::SmallFile read() { return store().read(save_, limit); }
    platform::ReplacementReport save(const std::string& bytes, const platform::SmallFile& last_seen,
                                     bool keep = false) {
        return store().replace(save_, platform::Replacement{bytes, last_seen, keep, ".bad", limit});
    }
    static platform::SaveStore& store() { return platform::system_store(); }
    fs::path at(const std::string& name) const { return folder_.path() / name; }
    // The folder's lock is refused while `other_game` holds its lock (as the first lock finds
    // it), and taken once that game's descriptor is closed.
    void expect_refused_until_closed(const int& other_game) {
        EXPECT_EQ(store().lock(save_).folder.status, platform::LockStatus::held_by_another);
        store().unlock();
        close(other_game);
        EXPECT_EQ(store().lock(save_).folder.status, platform::LockStatus::held);
        store().unlock();
    }

    ScratchDirectory folder_;
    const platform::SaveLocation save_{folder_.path().string(), at("Kestrune.sav").string(), "Kestrune.sav", ".bad"};
};

// Another program writes the save in the instant between the comparison and the replacement: what
// it wrote is swapped out, judged and kept, never overwritten.
TEST_F(PosixStoreTest, AWriteRightBeforeTheReplacementIsKept) {
    if (!platform::testing::linux_extras())
        GTEST_SKIP() << "no renameat2 in this build: the write is not caught; skipped";
    struct Case {
        const char* name;
        std::optional<std::string> at_load;
    };
    const Case cases[] = {{"over the loaded save", "old"}, {"where there was none", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(at("Kestrune.sav"));
        fs::remove(at("Kestrune.sav.bad"));
        if (c.at_load) folder_.write("Kestrune.sav", *c.at_load);
        const platform::SmallFile loaded = read();
        const auto theirs = [this] { folder_.write("Kestrune.sav", "theirs"); };
        // Whichever call puts the new file in place, the write lands right before it.
        for (const Call call : {Call::exchange, Call::rename_exclusive, Call::rename})
            platform::testing::before(call, "Kestrune.sav.tmp-*", theirs);
        const platform::ReplacementReport saved = save("mine", loaded);
        platform::testing::reset();
        ASSERT_FALSE(saved.failure) << saved.failure->reason;
        EXPECT_EQ(folder_.read("Kestrune.sav"), "mine");
        EXPECT_EQ(folder_.read("Kestrune.sav.bad"), "theirs");
        EXPECT_EQ(saved.kept_as, at("Kestrune.sav.bad").string());
        EXPECT_TRUE(saved.changed_by_another);
        EXPECT_EQ(game_files(folder_), (std::vector<std::string>{"Kestrune.sav", "Kestrune.sav.bad"}));
    }
}

// Where no copy can be made of what the new file displaced, the new save is in place all the
// same; the displaced file stays under its temporary name, and the next start keeps it.
TEST_F(PosixStoreTest, ADisplacedFileThatCannotBeCopiedIsLeftForTheNextStart) {
    if (!platform::testing::linux_extras()) GTEST_SKIP() << "no renameat2 in this build: nothing is displaced; skipped";
    folder_.write("Kestrune.sav", "old");
    const platform::SmallFile loaded = read();
    platform::testing::before(Call::exchange, "Kestrune.sav.tmp-*",
                              [this] { folder_.write("Kestrune.sav", "theirs"); });
    platform::testing::fail(Call::link, "Kestrune.sav.tmp-*", EIO);
    platform::testing::fail(Call::rename_exclusive, "Kestrune.sav.tmp-*", EIO);
    platform::testing::fail(Call::open, "Kestrune.sav.bad", EIO);
    const platform::ReplacementReport saved = save("mine", loaded);
    platform::testing::reset();
    ASSERT_FALSE(saved.failure) << saved.failure->reason;
    EXPECT_EQ(folder_.read("Kestrune.sav"), "mine");
    ASSERT_EQ(fs::path(saved.other_version_left_as).parent_path(), folder_.path());
    EXPECT_EQ(folder_.read(fs::path(saved.other_version_left_as).filename().string()), "theirs");
    EXPECT_EQ(saved.left_because, "Input/output error");

    store().remove_leftovers(save_);
    EXPECT_EQ(folder_.read("Kestrune.sav.bad"), "theirs");
    EXPECT_EQ(game_files(folder_), (std::vector<std::string>{"Kestrune.sav", "Kestrune.sav.bad"}));
}

// Without hard links (FAT) and without renames that refuse to replace, a copy is a new file of
// the same bytes; and whatever way a copy is made, it never replaces one that appeared meanwhile.
TEST_F(PosixStoreTest, CopiesAreMadeWithoutLinksAndNeverReplaceOne) {
    struct Case {
        const char* name;
        std::function<void()> plan;
        std::string copy;  // the name the copy takes
    };
    const auto no_links = [] {
        platform::testing::fail(Call::link, "Kestrune.sav", EPERM, 3);
        platform::testing::fail(Call::rename_exclusive, "Kestrune.sav", EINVAL, 3);
    };
    const Case cases[] = {
        {"neither links nor renames that refuse to replace", no_links, "Kestrune.sav.bad"},
        {"a copy that appears after the folder was listed",
         [this] {
             platform::testing::before(Call::link, "Kestrune.sav",
                                       [this] { folder_.write("Kestrune.sav.bad", "late"); });
             platform::testing::fail(Call::link, "Kestrune.sav", EPERM);
         },
         "Kestrune.sav.bad.2"},
        {"the same without links nor such renames",
         [&] {
             platform::testing::before(Call::link, "Kestrune.sav",
                                       [this] { folder_.write("Kestrune.sav.bad", "late"); });
             no_links();
         },
         "Kestrune.sav.bad.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::reset();
        for (const auto& entry : fs::directory_iterator(folder_.path())) fs::remove(entry.path());
        folder_.write("Kestrune.sav", "junk");
        ASSERT_EQ(chmod(at("Kestrune.sav").c_str(), 0640), 0);
        const platform::SmallFile loaded = read();
        c.plan();
        const platform::ReplacementReport saved = save("mine", loaded, true);
        ASSERT_FALSE(saved.failure) << saved.failure->reason;
        EXPECT_EQ(saved.kept_as, at(c.copy).string());
        EXPECT_EQ(folder_.read(c.copy), "junk");
        EXPECT_EQ(fs::status(at(c.copy)).permissions(), fs::perms(0640)) << "the copy did not take the mode";
        EXPECT_EQ(folder_.read("Kestrune.sav"), "mine");
        if (c.copy != "Kestrune.sav.bad") {
            EXPECT_EQ(folder_.read("Kestrune.sav.bad"), "late");
        }
    }
}

// No number of copies makes a save impossible; the next one takes the next number.
TEST_F(PosixStoreTest, TenThousandCopiesDoNotStopTheSave) {
    folder_.write("Kestrune.sav.bad", "1");
    for (int number = 2; number <= 10000; ++number) {
        std::ofstream(at("Kestrune.sav.bad." + std::to_string(number)));
    }
    folder_.write("Kestrune.sav", "junk");
    const platform::ReplacementReport saved = save("mine", read(), true);
    ASSERT_FALSE(saved.failure) << saved.failure->reason;
    EXPECT_EQ(saved.kept_as, at("Kestrune.sav.bad.10001").string());
    EXPECT_EQ(folder_.read("Kestrune.sav.bad.10001"), "junk");
}

// The save is read as what is at its name when it is opened: a link put there in between is
// never followed, and a read that a signal interrupts is tried again.
TEST_F(PosixStoreTest, TheReadNeverFollowsALinkAndOutlastsSignals) {
    ScratchDirectory elsewhere;
    elsewhere.write("victim.txt", "private");
    folder_.write("Kestrune.sav", "save");
    platform::testing::before(Call::open, "Kestrune.sav", [&] {
        fs::remove(at("Kestrune.sav"));
        fs::create_symlink(elsewhere.path() / "victim.txt", at("Kestrune.sav"));
    });
    const platform::SmallFile swapped = read();
    EXPECT_NE(swapped.contents, "private") << "the link was followed";
    EXPECT_TRUE(swapped.found);

    fs::remove(at("Kestrune.sav"));
    folder_.write("Kestrune.sav", "save");
    platform::testing::fail(Call::read, "Kestrune.sav", EINTR, 2);
    const platform::SmallFile interrupted = read();
    EXPECT_EQ(interrupted.contents, "save");
    EXPECT_EQ(interrupted.unreadable, "");
}

// The new file keeps the old one's extended attributes, an empty one too; one that cannot be
// read is named, so that the player knows what the new file lacks.
TEST_F(PosixStoreTest, ExtendedAttributesAreKeptOrNamed) {
    if (!platform::testing::linux_extras()) GTEST_SKIP() << "no extended attributes in this build; skipped";
    folder_.write("Kestrune.sav", "old");
    const std::string file = at("Kestrune.sav").string();
    if (setxattr(file.c_str(), "user.empty", "", 0, 0) != 0 || setxattr(file.c_str(), "user.tag", "t", 1, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system; skipped";
    platform::ReplacementReport saved = save("new", read());
    ASSERT_FALSE(saved.failure);
    EXPECT_EQ(getxattr(file.c_str(), "user.empty", nullptr, 0), 0) << "the empty attribute was lost";
    EXPECT_EQ(getxattr(file.c_str(), "user.tag", nullptr, 0), 1);
    EXPECT_TRUE(saved.attributes_not_kept.empty());

    platform::testing::fail(Call::get_attribute, "Kestrune.sav", EMFILE);
    saved = save("newer", read());
    ASSERT_FALSE(saved.failure);
    EXPECT_EQ(saved.attributes_not_kept.size(), 1u);
    EXPECT_EQ(saved.attributes_because, "Too many open files");
}

// A file that cannot be read for the comparison is kept, and the save says why.
TEST_F(PosixStoreTest, AFileThatCannotBeReadForTheComparisonIsKept) {
    folder_.write("Kestrune.sav", "old");
    const platform::SmallFile loaded = read();
    platform::testing::fail(Call::read, "Kestrune.sav", EIO);
    const platform::ReplacementReport saved = save("new", loaded);
    ASSERT_FALSE(saved.failure);
    EXPECT_EQ(saved.not_compared_because, "Input/output error");
    EXPECT_FALSE(saved.changed_by_another);
    EXPECT_EQ(folder_.read("Kestrune.sav.bad"), "old");
    EXPECT_EQ(folder_.read("Kestrune.sav"), "new");
}

// A flush of the folder that fails after the new file took the name is no failed save: the new
// save is in place, and the store says that a power cut could still lose it.
TEST_F(PosixStoreTest, AFailedFolderFlushIsAWarning) {
    folder_.write("Kestrune.sav", "old");
    const platform::SmallFile loaded = read();
    platform::testing::fail(Call::fsync, folder_.path().filename().string(), EIO);
    const platform::ReplacementReport saved = save("new", loaded);
    EXPECT_FALSE(saved.failure);
    EXPECT_EQ(saved.not_durable, "Input/output error");
    EXPECT_EQ(folder_.read("Kestrune.sav"), "new");
}

// A game that opened the lock file as another game put a new one in its place locks the new one,
// not the file that lost its name: the other game holds it, so this one is refused.
TEST_F(PosixStoreTest, ALockFileReplacedAsItIsLockedIsLockedAgain) {
    const std::string lock_file = platform::testing::folder_lock_file();
    if (lock_file.empty()) GTEST_SKIP() << "no lock file in this build; skipped";
    int other_game = -1;
    platform::testing::before(Call::flock, lock_file, [&] {
        fs::remove(at(lock_file));
        other_game = open(at(lock_file).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_EQ(flock(other_game, LOCK_EX | LOCK_NB), 0);
    });
    expect_refused_until_closed(other_game);
}

// On Linux a game binds the folder's socket and takes flock on the folder. One seen only by its
// flock (a game in a sandbox with a network of its own, whose socket this game cannot see) is a
// game all the same: this one is refused until it ends.
TEST_F(PosixStoreTest, AGameSeenOnlyByItsFlockOnTheFolderIsRefused) {
    if (!platform::testing::linux_extras()) GTEST_SKIP() << "a lock file instead, without Linux's extras; skipped";
    const int other_game = open(folder_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(other_game, LOCK_EX | LOCK_NB), 0);
    expect_refused_until_closed(other_game);
}

// The save's bytes all reach the file, in order, whatever the writes take: a write that takes
// part of them goes on from where it stopped, and one that a signal interrupts is made again.
TEST_F(PosixStoreTest, EveryByteOfTheSaveIsWrittenWhateverEachWriteTakes) {
    const std::string contents = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
    const struct {
        const char* name;
        std::function<void()> plan;
    } cases[] = {
        {"writes of three bytes", [] { platform::testing::shorten(Call::write, "Kestrune.sav.tmp-*", 3, 100); }},
        {"writes that signals interrupt", [] { platform::testing::fail(Call::write, "Kestrune.sav.tmp-*", EINTR, 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.write("Kestrune.sav", "old");
        const platform::SmallFile loaded = read();
        c.plan();
        const platform::ReplacementReport saved = save(contents, loaded);
        platform::testing::reset();
        ASSERT_FALSE(saved.failure) << saved.failure->reason;
        EXPECT_EQ(folder_.read("Kestrune.sav"), contents);
    }
}

// A copy that had to be made byte by byte (no hard links, no rename that refuses to replace) is
// flushed before the save goes on, as the save itself is: it may be all that is left of a game.
TEST_F(PosixStoreTest, ACopyMadeByteByByteIsFlushed) {
    folder_.write("Kestrune.sav", "junk");
    const platform::SmallFile loaded = read();
    platform::testing::fail(Call::link, "Kestrune.sav", EPERM);
    platform::testing::fail(Call::rename_exclusive, "Kestrune.sav", EINVAL);
    int flushes = 0;
    platform::testing::before(Call::fsync, "Kestrune.sav.bad", [&] { ++flushes; });
    const platform::ReplacementReport saved = save("mine", loaded, true);
    ASSERT_FALSE(saved.failure) << saved.failure->reason;
    EXPECT_EQ(folder_.read("Kestrune.sav.bad"), "junk");
    EXPECT_EQ(flushes, 1);
}

// A first save gives everyone what the umask lets it give, as any new file of the player's does.
TEST_F(PosixStoreTest, AFirstSaveTakesThePermissionsTheUmaskLeaves) {
    for (const mode_t mask : {mode_t{0}, mode_t{002}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        fs::remove(at("Kestrune.sav"));
        const mode_t before = umask(mask);
        const platform::ReplacementReport saved = save("first", read());
        umask(before);
        ASSERT_FALSE(saved.failure) << saved.failure->reason;
        struct stat status {};
        ASSERT_EQ(stat(at("Kestrune.sav").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    }
}

// A save whose group could not be kept gives the new group nothing that the old one had: what
// the old group could do, only others keep. Root can give the old file a group of its own.
TEST_F(PosixStoreTest, AGroupThatCannotBeKeptLosesWhatTheGroupWasGiven) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the save another group; skipped";
    folder_.write("Kestrune.sav", "old");
    ASSERT_EQ(chown(at("Kestrune.sav").c_str(), 0, 4242), 0);
    ASSERT_EQ(chmod(at("Kestrune.sav").c_str(), 0640), 0);
    const platform::SmallFile loaded = read();
    platform::testing::fail(Call::fchown, "Kestrune.sav.tmp-*", EPERM, 2);
    const platform::ReplacementReport saved = save("new", loaded);
    ASSERT_FALSE(saved.failure) << saved.failure->reason;
    EXPECT_TRUE(saved.access_narrowed);
    struct stat status {};
    ASSERT_EQ(stat(at("Kestrune.sav").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
}

}  // namespace
}  // namespace kestrune::testing
