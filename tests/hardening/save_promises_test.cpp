// SPDX-License-Identifier: MIT
// The save of the built game where players and other programs share folders and files: another
// user's link in a shared folder, two folders linking to one save, a file copied in during play,
// a terminal closed at the goodbye screen, a file-size limit, a save the player cannot read, a
// folder that cannot be listed (locked, or named as the cause), ACLs, long names, copies that are
// never replaced, and the test build's injected failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/planted_failures.hpp"
#include "saves.hpp"
#include "support/other_user.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/run_binary.hpp"
#include "timed_run.hpp"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// Far above what any of these games needs, and below the test's own time limit.
constexpr std::chrono::seconds limit{20};

const std::string changed_note = "Kestrune: Kestrune.sav changed while this game ran;\n";

// The output of a command, or nothing when it fails.
std::optional<std::string> output_of(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    return pclose(pipe) == 0 ? std::optional<std::string>(text) : std::nullopt;
}

// In a sticky folder that anyone may write to, a link is followed only when it belongs to the
// player (or root) and, as the kernel's rule says, to the player or to the folder's owner: another
// user's link to the player's own file is neither read nor written through, and nothing beside
// that file is touched, whatever the system's setting.
TEST(SavePromises, AnotherUsersLinkInASharedFolderIsNeverFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to give a link to another user; skipped";
    struct Case {
        const char* name;
        uid_t folder_owner;
        uid_t link_owner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link", 0, other_user, false},
        {"the player's own link", other_user, 0, true},
        {"the folder owner's link, neither the player's nor root's", other_user, other_user, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory shared;
        ScratchDirectory home;
        ASSERT_EQ(chown(shared.path().c_str(), c.folder_owner, c.folder_owner), 0);
        fs::permissions(shared.path(), fs::perms::all | fs::perms::sticky_bit);
        const std::string thesis = save_of(rich());  // would load without a reset if it were read
        home.write("thesis.txt", thesis);
        home.write("thesis.txt.bad", "the neighbour");
        home.write("thesis.txt.tmp-AAAAAAAAAAAA", "looks like a leftover of the game's");
        fs::create_symlink(home.path() / "thesis.txt", shared.path() / save_file_name);
        ASSERT_EQ(lchown((shared.path() / save_file_name).c_str(), c.link_owner, c.link_owner), 0);

        const TimedRun run = run_game_binary_within(shared, "2\n1\n7\n", limit);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(home.read("thesis.txt.bad"), "the neighbour");
        if (c.followed) {
            EXPECT_EQ(run.out.find(reset_message), std::string::npos);
            EXPECT_EQ(home.read("thesis.txt"), save_of(rich_with_a_better_weapon()));
            EXPECT_TRUE(fs::is_symlink(shared.path() / save_file_name));
        } else {
            EXPECT_EQ(run.out.rfind(reset_message, 0), 0u) << "the file behind the link was read";
            EXPECT_EQ(home.read("thesis.txt"), thesis);
            EXPECT_TRUE(home.read("thesis.txt.tmp-AAAAAAAAAAAA").has_value()) << "a name beside the file was removed";
            EXPECT_EQ(shared.read(save_file_name), save_of(new_with_a_better_weapon()));
            EXPECT_FALSE(fs::is_symlink(shared.path() / save_file_name));
            // The link itself is kept, as any file that did not load.
            EXPECT_EQ(fs::read_symlink(shared.path() / kept_name), home.path() / "thesis.txt");
        }
    }
}

// Two folders whose saves link to one file (a synced folder, say): one game at a time plays with
// that file, from whichever folder, so that no session wipes out the other.
TEST(SavePromises, TwoFoldersLinkingToOneSavePlayOneAtATime) {
    ScratchDirectory synced;
    ScratchDirectory first_folder;
    ScratchDirectory second_folder;
    synced.write("char.sav", save_of(rich()));
    for (const ScratchDirectory* folder : {&first_folder, &second_folder})
        fs::create_symlink(synced.path() / "char.sav", folder->path() / save_file_name);

    PipedGame first(first_folder);
    ASSERT_TRUE(first.wait_for_output("Your choice: ", limit));
    first.type("2\n1\n");
    ASSERT_TRUE(first.wait_for_output("You walk out of the store happily.", limit));
    const TimedRun second = run_game_binary_within(second_folder, "7\n", limit);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "Kestrune: another Kestrune is already running with this save.\n");
    EXPECT_EQ(second.out, "");

    first.type("7\n");
    const TimedRun run = first.finish(limit);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(synced.read("char.sav"), save_of(rich_with_a_better_weapon()));
    EXPECT_EQ(game_files(synced), std::vector<std::string>{"char.sav"});
    EXPECT_EQ(run_game_binary_within(second_folder, "7\n", limit).status, 0) << "the lock outlived its game";
}

// Two saves in one synced folder, each linked from a folder of its own: the second game is
// refused, since the folder's lock is shared, and says so rather than that the save is.
TEST(SavePromises, TwoSavesInOneSyncedFolderAreToldApart) {
    if (!platform::testing::linux_extras()) GTEST_SKIP() << "no abstract sockets to tell saves apart; skipped";
    ScratchDirectory synced;
    ScratchDirectory first_folder;
    ScratchDirectory second_folder;
    synced.write("a.sav", save_of(rich()));
    synced.write("b.sav", save_of(rich()));
    fs::create_symlink(synced.path() / "a.sav", first_folder.path() / save_file_name);
    fs::create_symlink(synced.path() / "b.sav", second_folder.path() / save_file_name);
    PipedGame first(first_folder);
    ASSERT_TRUE(first.wait_for_output("Your choice: ", limit));
    const TimedRun second = run_game_binary_within(second_folder, "7\n", limit);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "Kestrune: another Kestrune is already running with a save in the same folder.\n");
    first.type("7\n");
    EXPECT_EQ(first.finish(limit).status, 0);
}

// The end of a game says why: a closed output pipe ends it as a failed output, not by SIGPIPE
// without a word, and input that is a folder cannot be read, which is no end of the input.
TEST(SavePromises, AGameThatCannotGoOnSaysWhy) {
    struct Case {
        const char* name;
        const char* command;
        const char* err;
    };
    const Case cases[] = {
        {"a closed output pipe",
         R"((sleep 0.3; echo 7) | { "$KESTRUNE"; echo "status $?" >&2; } | head -c 1 >/dev/null)",
         "Kestrune: the output failed (Broken pipe); the game was not saved.\nstatus 1\n"},
        {"a folder as input", R"({ "$KESTRUNE" < /; echo "status $?" >&2; })",
         "Kestrune: the input cannot be read (Is a directory),\nso the game stopped without saving.\nstatus 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write(save_file_name, save_of(rich()));
        const TimedRun run = run_command_within(directory, "", c.command, limit);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(directory.read(save_file_name), save_of(rich()));
    }
}

// With standard error closed, the descriptors of the locks never take its number: it is held by
// /dev/null, so that nothing the game writes there lands in a lock's socket or folder.
TEST(SavePromises, TheLocksNeverTakeAClosedStandardStream) {
    ScratchDirectory directory;
    PipedGame game(directory, R"(echo $$ > pid; exec "$KESTRUNE" 2>&-)");
    ASSERT_TRUE(game.wait_for_output("Your choice: ", limit));
    const std::string pid = directory.read("pid").value_or("");
    std::error_code error;
    const fs::path stream = fs::read_symlink("/proc/" + pid.substr(0, pid.find('\n')) + "/fd/2", error);
    EXPECT_EQ(stream, "/dev/null");
    game.type("7\n");
    EXPECT_EQ(game.finish(limit).status, 0);
}

// A link that leads through a folder the player may not search cannot be looked at: the game
// says so and touches nothing, rather than take the link for a file that did not load.
TEST(SavePromises, ALinkThroughAFolderThePlayerCannotSearchIsLeftAlone) {
    const std::optional<std::string> other = as_other_user();
    if (!other) GTEST_SKIP() << needs_root;
    ScratchDirectory tools;
    ScratchDirectory directory;
    ScratchDirectory private_folder;  // root's, mode 0700
    const std::string game = copy_of_game_for_anyone(tools);
    private_folder.write("real.sav", save_of(rich()));
    fs::permissions(private_folder.path(), fs::perms::owner_all);
    fs::create_symlink(private_folder.path() / "real.sav", directory.path() / save_file_name);
    give_to_other_user(directory.path() / save_file_name);
    give_to_other_user(directory.path());
    const TimedRun run = run_command_within(directory, "7\n", "exec " + *other + "'" + game + "'", limit);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Kestrune: cannot read Kestrune.sav: Permission denied.\n");
    EXPECT_TRUE(fs::is_symlink(directory.path() / save_file_name));
    EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
    EXPECT_EQ(private_folder.read("real.sav"), save_of(rich()));
}

// On a FAT file system (through FUSE), which has neither hard links nor renames that refuse to
// replace, a file that did not load is kept as a copy of its bytes, and saving goes on.
TEST(SavePromises, OnAFatFileSystemCopiesAreKept) {
    if (geteuid() != 0 || std::system("command -v fusefat mkfs.vfat fusermount >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs root, fusefat and mkfs.vfat; skipped";
    ScratchDirectory image;
    const std::string file = (image.path() / "fat.img").string();
    const std::string mount = (image.path() / "mount").string();
    fs::create_directory(mount);
    const std::string make = "dd if=/dev/zero of='" + file + "' bs=1M count=2 2>/dev/null && mkfs.vfat '" + file +
                             "' >/dev/null && fusefat -o rw+ '" + file + "' '" + mount + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "FUSE cannot mount here; skipped";
    const auto unmount = [&] { return std::system(("fusermount -u '" + mount + "'").c_str()); };
    {
        ScratchDirectory runner;  // the runner's own files, off the FAT file system
        const std::vector<std::string> junk = {"not a save", "not one either"};
        for (std::size_t i = 0; i < junk.size(); ++i) {
            fs::remove(fs::path(mount) / save_file_name);  // FAT through FUSE truncates badly: a new file
            std::ofstream(fs::path(mount) / save_file_name) << junk[i];
            const TimedRun run = run_command_within(runner, "7\n", "cd '" + mount + "' && exec \"$KESTRUNE\"", limit);
            EXPECT_EQ(run.status, 0) << run.err;
            std::ifstream kept(fs::path(mount) / (i == 0 ? kept_name : kept_name + ".2"));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), junk[i]);
        }
    }
    EXPECT_EQ(unmount(), 0);
}

// A Kestrune.sav that appears or changes while the game runs (copied in by hand, written by a
// sync client) is kept beside the new save, and standard error says where.
TEST(SavePromises, AFileCopiedInDuringPlayIsKept) {
    struct Case {
        const char* name;
        std::optional<std::string> at_start;
        std::string copied_in;
        std::string saved;  // the game's own character, after buying a weapon
    };
    const Case cases[] = {
        {"over the loaded save", save_of(rich()), save_of(GameState{}), save_of(rich_with_a_better_weapon())},
        {"where there was none", std::nullopt, save_of(rich()), save_of(new_with_a_better_weapon())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        if (c.at_start) directory.write(save_file_name, *c.at_start);
        PipedGame game(directory);
        ASSERT_TRUE(game.wait_for_output("Your choice: ", limit));
        game.type("2\n1\n");
        ASSERT_TRUE(game.wait_for_output("You walk out of the store happily.", limit));
        directory.write(save_file_name, c.copied_in);
        game.type("7\n");
        const TimedRun run = game.finish(limit);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, changed_note + "the other version is kept as Kestrune.sav.bad.\n");
        EXPECT_EQ(directory.read(kept_name), c.copied_in);
        EXPECT_EQ(directory.read(save_file_name), c.saved);
    }
}

// Files that do not load, one after another, are each kept: a copy never replaces another.
TEST(EndToEnd, FilesThatDoNotLoadInARowAreAllKept) {
    ScratchDirectory directory;
    const std::string junk[] = {"not a save", "not one either", "nor this"};
    for (const std::string& bytes : junk) {
        directory.write(save_file_name, bytes);
        EXPECT_EQ(run_game_binary(directory, "7\n").status, 0);
    }
    EXPECT_EQ(directory.read(kept_name), junk[0]);
    EXPECT_EQ(directory.read(kept_name + ".2"), junk[1]);
    EXPECT_EQ(directory.read(kept_name + ".3"), junk[2]);
    EXPECT_EQ(directory.read(save_file_name), new_character());
}

// Closing the terminal at the goodbye screen, the commonest way to leave, loses nothing: choosing
// 7 saved the game before the credits. With SIGHUP ignored (nohup) the game reads the end of its
// input instead; before the save that ends it unsaved, at the goodbye screen with status 0.
TEST(SavePromises, ClosingTheTerminalAtTheGoodbyeScreenKeepsTheSession) {
    struct Case {
        const char* name;
        int ignored_signal;
        bool buy_and_save;  // false: hang up at the first pause, before anything is saved
        int status;
    };
    const Case cases[] = {
        {"at the goodbye screen", 0, true, 128 + SIGHUP},
        {"at the goodbye screen, under nohup", SIGHUP, true, 0},
        {"before the save, under nohup", SIGHUP, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write(save_file_name, save_of(rich()));
        if (!c.buy_and_save) fs::remove(directory.path() / save_file_name);
        PseudoTerminalGame game(directory.path().string(), "xterm", c.ignored_signal);
        if (c.buy_and_save) {
            ASSERT_TRUE(game.read_until("Your choice: "));
            game.type("2\n1\n");
            ASSERT_TRUE(game.read_until("You walk out of the store happily."));
            game.type("7\n");
        }
        ASSERT_TRUE(game.read_until("Press any key to continue . . . "));
        game.hang_up();
        EXPECT_EQ(game.wait_for_exit(), c.status);
        const std::optional<std::string> saved =
            c.buy_and_save ? std::optional<std::string>(save_of(rich_with_a_better_weapon())) : std::nullopt;
        EXPECT_EQ(directory.read(save_file_name), saved);
    }
}

// A file-size limit makes the save fail as a full disk does, instead of ending the game in the
// middle of it: the reason on the screen, the village again, the old save whole, nothing left.
TEST(SavePromises, AFileSizeLimitFailsTheSaveAndKeepsTheOldOne) {
    ScratchDirectory directory;
    directory.write(save_file_name, save_of(rich()));
    // Only the game is limited; its output reaches the output file through cat.
    const TimedRun run = run_command_within(directory, "2\n1\n7\n",
                                            R"sh((ulimit -f 0; "$KESTRUNE"; echo "status $?") 2>&1 | cat)sh", limit);
    ASSERT_TRUE(run.ended);
    EXPECT_NE(run.out.find("cannot write: File too large.\nYour character is still in play"), std::string::npos);
    EXPECT_NE(run.out.find("status 1\n"), std::string::npos) << "the game did not end as an unsaved game";
    EXPECT_EQ(directory.read(save_file_name), save_of(rich()));
    EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
}

// A Kestrune.sav that is there but cannot be read may hold a character: the game says why, ends
// before its first screen with status 1, and touches no file.
TEST(SavePromises, ASaveThatCannotBeReadIsLeftAlone) {
    struct Case {
        const char* name;
        bool as_other_user;  // the file belongs to the player and has mode 0200
        const char* command;
        const char* reason;
    };
    const Case cases[] = {
        {"a save the player may write but not read", true, "exec \"$GAME\"", "Permission denied"},
        // As under prlimit --nofile=4; the test build's failure, since the sanitizers' own
        // runtime needs descriptors that so low a limit would refuse.
        {"too many open files", false, "KESTRUNE_FAULTS=open:Kestrune.sav:EMFILE exec \"$KESTRUNE_WITH_FAULTS\"",
         "Too many open files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory tools;
        ScratchDirectory directory;
        const std::string game = copy_of_game_for_anyone(tools);
        directory.write(save_file_name, save_of(rich()));
        std::string prefix;
        if (c.as_other_user) {
            const std::optional<std::string> other = as_other_user();
            if (!other) {
                std::cout << c.name << ": " << needs_root << "\n";
                continue;
            }
            prefix = *other;
            give_to_other_user(directory.path());
            give_to_other_user(directory.path() / save_file_name);
            fs::permissions(directory.path() / save_file_name, fs::perms::owner_write);
        }
        const TimedRun run = run_command_within(
            directory, "7\n", "export GAME='" + game + "'; " + prefix + "sh -c '" + c.command + "'", limit);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string("Kestrune: cannot read Kestrune.sav: ") + c.reason + ".\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
        fs::permissions(directory.path() / save_file_name, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(directory.read(save_file_name), save_of(rich()));
    }
}

// A folder the player may write but not list (mode 0300) gives flock nothing to hold; the game
// locks it all the same, so a second game there is refused.
TEST(SavePromises, AFolderThatCannotBeListedIsLocked) {
    const std::optional<std::string> other = as_other_user();
    if (!other) GTEST_SKIP() << needs_root;
    if (!platform::testing::linux_extras()) GTEST_SKIP() << "no O_PATH nor abstract sockets in this build; skipped";
    ScratchDirectory tools;
    ScratchDirectory directory;
    const std::string game = copy_of_game_for_anyone(tools);
    give_to_other_user(directory.path());
    fs::permissions(directory.path(), fs::perms::owner_write | fs::perms::owner_exec);
    const std::string command = "exec " + *other + "'" + game + "'";

    PipedGame first(directory, command);
    ASSERT_TRUE(first.wait_for_output("Your choice: ", limit));
    EXPECT_EQ(directory.read(".errors"), "") << "the lock was taken, so nothing warns";
    // The second game's messages go to a file of their own, beside the first game's.
    const TimedRun second = run_command_within(directory, "7\n", command + " 2>second-errors", limit);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(directory.read("second-errors"), "Kestrune: another Kestrune is already running in this folder.\n");

    first.type("7\n");
    const TimedRun run = first.finish(limit);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(directory.read(save_file_name), new_character());
    EXPECT_EQ(game_files(directory), (std::vector<std::string>{save_file_name, "second-errors"}))
        << "a lock left a file behind";
}

// Without folders held for paths only, a folder that the player may write but not list cannot
// hold a save, though the file in it is readable: the game names the folder as the cause, and
// touches nothing.
TEST(SavePromises, AFolderThatCannotBeListedIsNamedAsTheCause) {
    const std::optional<std::string> other = as_other_user();
    if (!other) GTEST_SKIP() << needs_root;
    if (platform::testing::linux_extras()) GTEST_SKIP() << "this build plays in such a folder; skipped";
    ScratchDirectory tools;
    ScratchDirectory directory;
    const std::string game = copy_of_game_for_anyone(tools);
    directory.write(save_file_name, save_of(rich()));
    give_to_other_user(directory.path());
    give_to_other_user(directory.path() / save_file_name);
    fs::permissions(directory.path(), fs::perms::owner_write | fs::perms::owner_exec);

    const TimedRun run = run_command_within(directory, "7\n", "exec " + *other + "'" + game + "'", limit);
    fs::permissions(directory.path(), fs::perms::owner_all);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Kestrune: cannot read Kestrune.sav: its folder cannot be listed.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(directory.read(save_file_name), save_of(rich()));
    EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});
    EXPECT_FALSE(fs::exists(directory.path() / "Kestrune.lock"));
}

// The new save keeps the old file's ACL: a friend granted access keeps it, and the group keeps its
// own entry, below the mask that its permission bits show. Where the ACL cannot be given to the new
// file, those bits alone would give the group the mask: the new file is its owner's alone, and
// the game says what it lacks.
TEST(SavePromises, ASaveKeepsItsAclOrGivesNobodyMore) {
    const bool attributes = platform::testing::linux_extras();
    struct Case {
        const char* name;
        const char* command;
        std::string err;
        std::optional<std::string> acl_after;  // getfacl's entries, or those before the save
    };
    const Case cases[] = {
        {"kept", "exec \"$KESTRUNE\"", "", std::nullopt},
        {"refused to the new file",
         "KESTRUNE_FAULTS=set_attribute:Kestrune.sav.tmp-*:EPERM exec \"$KESTRUNE_WITH_FAULTS\"",
         std::string("Kestrune: the new Kestrune.sav lacks attributes that the old one had:\n") +
             (attributes ? "system.posix_acl_access" : "its access control list") +
             " (Operation not permitted).\n"
             "So that it allows nobody more than the old one, only its owner may use it.\n",
         "user::rw-\ngroup::---\nother::---\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write(save_file_name, save_of(rich()));
        const std::string file = (directory.path() / save_file_name).string();
        const std::string grant =
            "setfacl -m u:" + std::to_string(other_user) + ":rw,g::r,o::r '" + file + "' 2>/dev/null";
        if (std::system(grant.c_str()) != 0) GTEST_SKIP() << "no setfacl, or no ACLs on this file system; skipped";
        const std::optional<std::string> before = output_of("getfacl --omit-header --numeric '" + file + "'");
        ASSERT_TRUE(before.has_value());
        ASSERT_NE(before->find("mask::rw-"), std::string::npos) << *before;

        const TimedRun run = run_command_within(directory, "2\n1\n7\n", c.command, limit);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(directory.read(save_file_name), save_of(rich_with_a_better_weapon()));
        EXPECT_EQ(output_of("getfacl --omit-header --numeric '" + file + "'"), c.acl_after.value_or(*before));
    }
}

// A team member who is not in the save's group saves it: the group cannot be kept, and the new
// file's group gets no more than others had, whatever the ACL that it keeps gave the old group.
TEST(SavePromises, AGroupThatCannotBeKeptGainsNothingFromTheAcl) {
    const std::optional<std::string> player = as_user(third_user, true);
    if (!player) GTEST_SKIP() << needs_root;
    ScratchDirectory tools;
    ScratchDirectory directory;
    const std::string game = copy_of_game_for_anyone(tools);
    directory.write(save_file_name, save_of(rich()));
    const std::string file = (directory.path() / save_file_name).string();
    ASSERT_EQ(chown(file.c_str(), other_user, other_user), 0);
    ASSERT_EQ(chown(directory.path().c_str(), other_user, team), 0);
    fs::permissions(directory.path(), fs::perms(0770));
    const std::string grant =
        "setfacl -m u:" + std::to_string(other_user) + ":rw,g::rw,o::r '" + file + "' 2>/dev/null";
    if (std::system(grant.c_str()) != 0) GTEST_SKIP() << "no setfacl, or no ACLs on this file system; skipped";

    const TimedRun run = run_command_within(directory, "2\n1\n7\n", "exec " + *player + "'" + game + "'", limit);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "Kestrune: the new Kestrune.sav could not keep the old one's owner or group;\n"
              "some who could use the old file may not use the new one.\n");
    EXPECT_EQ(directory.read(save_file_name), save_of(rich_with_a_better_weapon()));
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_gid, third_user);
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "the group's bits, the ACL's mask, are more than others had";
}

// A link may lead to a file whose name is as long as the file system allows: the temporary
// file's name is cut short to fit beside it, and the save succeeds.
TEST(SavePromises, ALinkToALongNameIsSaved) {
    ScratchDirectory directory;
    ScratchDirectory synced;
    for (const std::size_t length : {std::size_t{240}, std::size_t{255}}) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        const std::string name(length, 'n');
        synced.write(name, save_of(rich()));
        fs::remove(directory.path() / save_file_name);
        fs::create_symlink(synced.path() / name, directory.path() / save_file_name);
        const TimedRun run = run_game_binary_within(directory, "2\n1\n7\n", limit);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(synced.read(name), save_of(rich_with_a_better_weapon()));
        EXPECT_EQ(game_files(synced), std::vector<std::string>{name});
        fs::remove(synced.path() / name);
    }
}

// The test build's injected failures, each a step the save must not skip: a flush to disk that
// fails fails the save; a temporary name already taken is never opened, and the next one is used.
TEST(SavePromises, TheSaveFlushesAndNeverOpensATakenTemporaryName) {
    ScratchDirectory directory;
    directory.write(save_file_name, save_of(rich()));
    const TimedRun flush =
        run_command_within(directory, "2\n1\n7\n",
                           R"(KESTRUNE_FAULTS='fsync:Kestrune.sav.tmp-*:EIO' exec "$KESTRUNE_WITH_FAULTS")", limit);
    EXPECT_EQ(flush.status, 1);
    EXPECT_NE(flush.err.find("cannot flush to disk: Input/output error."), std::string::npos) << flush.err;
    EXPECT_EQ(directory.read(save_file_name), save_of(rich()));
    EXPECT_EQ(game_files(directory), std::vector<std::string>{save_file_name});

    // A hard link to a private file, planted under the first name the game will draw.
    ScratchDirectory elsewhere;
    elsewhere.write("notes.txt", "private notes\n");
    PipedGame game(directory, "KESTRUNE_TEMPORARY_LETTERS=AAAAAAAAAAAA,BBBBBBBBBBBB exec \"$KESTRUNE_WITH_FAULTS\"");
    ASSERT_TRUE(game.wait_for_output("Your choice: ", limit));
    fs::create_hard_link(elsewhere.path() / "notes.txt", directory.path() / "Kestrune.sav.tmp-AAAAAAAAAAAA");
    game.type("2\n1\n7\n");
    const TimedRun run = game.finish(limit);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(elsewhere.read("notes.txt"), "private notes\n");
    EXPECT_EQ(directory.read(save_file_name), save_of(rich_with_a_better_weapon()));
    EXPECT_EQ(game_files(directory), (std::vector<std::string>{save_file_name, "Kestrune.sav.tmp-AAAAAAAAAAAA"}));
}

// A Kestrune.sav that cannot even be looked at, a loop of links, is a file that does not load:
// it is kept as a copy (the link itself) and a save takes its place.
TEST(SavePromises, ALoopOfLinksIsKeptAsACopy) {
    ScratchDirectory directory;
    fs::create_symlink("loop", directory.path() / save_file_name);
    fs::create_symlink(save_file_name, directory.path() / "loop");
    const TimedRun run = run_game_binary_within(directory, "7\n", limit);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(reset_message, 0), 0u);
    EXPECT_EQ(directory.read(save_file_name), new_character());
    EXPECT_EQ(fs::read_symlink(directory.path() / kept_name), "loop");
    EXPECT_EQ(fs::read_symlink(directory.path() / "loop"), save_file_name);
}

}  // namespace
}  // namespace kestrune::testing
