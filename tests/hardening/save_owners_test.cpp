// SPDX-License-Identifier: MIT
// The save of the built game among several users, as root runs the tests: links that other users
// planted, the owner, group and mode of a save that root or a team member saves, locks that
// someone who cannot play there has taken, the lock file of the players, a team sharing a folder,
// and root and a player in a folder only root can list.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/planted_failures.hpp"
#include "saves.hpp"
#include "support/other_user.hpp"
#include "support/run_binary.hpp"
#include "timed_run.hpp"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds limit{20};
constexpr uid_t root = 0;

struct Owner {
    uid_t user;
    gid_t group;
    mode_t mode;
};

void give(const fs::path& path, const Owner& owner) {
    ASSERT_EQ(lchown(path.c_str(), owner.user, owner.group), 0) << path;
    if (!fs::is_symlink(path)) {
        ASSERT_EQ(chmod(path.c_str(), owner.mode), 0) << path;
    }
}

std::optional<Owner> owner_of(const fs::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::nullopt;
    return Owner{status.st_uid, status.st_gid, status.st_mode & 07777};
}

bool operator==(const Owner& one, const Owner& other) {
    return one.user == other.user && one.group == other.group && one.mode == other.mode;
}

void PrintTo(const Owner& owner, std::ostream* out) {
    *out << owner.user << ":" << owner.group << " " << std::oct << owner.mode << std::dec;
}

// Gives `folder` to `owner`, with a lock file of `lock_file`'s in it where there is one.
void give_folder(const ScratchDirectory& folder, const Owner& owner, const std::optional<Owner>& lock_file) {
    if (lock_file) {
        folder.write("Kestrune.lock", "");
        give(folder.path() / "Kestrune.lock", *lock_file);
    }
    give(folder.path(), owner);
}

// The shell command that runs the game copied into `tools` as `player` (root: as the tests run).
std::string game_as(uid_t player, const ScratchDirectory& tools, bool in_team = false) {
    const std::string game = "'" + copy_of_game_for_anyone(tools) + "'";
    return "exec " + (player == root ? std::string() : *as_user(player, in_team)) + game;
}

// Another user's link is followed by nobody: in a folder that a team shares, one member's link to
// another member's file; in a user's folder, that user's link to root's file, or to where root
// would make one. The file behind the link is never read, written or made; the link is kept.
TEST(SaveOwners, NobodyFollowsAnotherUsersLink) {
    if (geteuid() != 0) GTEST_SKIP() << needs_root;
    struct Case {
        const char* name;
        Owner folder;
        uid_t link_owner;
        uid_t player;
        Owner victim_home;
        bool dangling;
        Owner new_save;
    };
    const Case cases[] = {
        {"a team member's link to another's file",
         {other_user, team, 0770},
         third_user,
         other_user,
         {other_user, other_user, 0700},
         false,
         {other_user, other_user, 0644}},
        {"a user's link to root's file, root playing",
         {other_user, other_user, 0755},
         other_user,
         root,
         {root, root, 0700},
         false,
         {other_user, other_user, 0644}},
        {"a user's link to where root would make a file",
         {other_user, other_user, 0755},
         other_user,
         root,
         {root, root, 0700},
         true,
         {other_user, other_user, 0644}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory tools;
        ScratchDirectory folder;
        ScratchDirectory victim_home;
        victim_home.write("secret", save_of(rich()));
        give(victim_home.path(), c.victim_home);
        give(victim_home.path() / "secret", c.victim_home);
        fs::create_symlink(victim_home.path() / (c.dangling ? "new" : "secret"), folder.path() / save_file_name);
        give(folder.path() / save_file_name, {c.link_owner, c.link_owner, 0});
        give(folder.path(), c.folder);

        const TimedRun run =
            run_command_within(folder, "2\n1\n7\n", "umask 022; " + game_as(c.player, tools, true), limit);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(reset_message, 0), 0u) << "the file behind the link was read";
        EXPECT_EQ(victim_home.read("secret"), save_of(rich()));
        EXPECT_EQ(game_files(victim_home), std::vector<std::string>{"secret"}) << "a file was made behind the link";
        EXPECT_TRUE(fs::is_symlink(folder.path() / kept_name)) << "the link was not kept";
        EXPECT_EQ(folder.read(save_file_name), save_of(new_with_a_better_weapon()));
        EXPECT_EQ(owner_of(folder.path() / save_file_name), c.new_save);
    }
}

// The save keeps its owner (when root saves), its group and its mode, so that its owner and its
// team can still play; root's first save in a user's folder belongs to that user.
TEST(SaveOwners, TheSaveKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << needs_root;
    struct Case {
        const char* name;
        Owner folder;
        std::optional<Owner> save;
        uid_t player;
        Owner after;
    };
    const Case cases[] = {
        {"root saves a user's save",
         {other_user, other_user, 0755},
         Owner{other_user, other_user, 0640},
         root,
         {other_user, other_user, 0640}},
        {"a team member saves another's save",
         {other_user, team, 0770},
         Owner{other_user, team, 0660},
         third_user,
         {third_user, team, 0660}},
        {"root's first save in a user's folder",
         {other_user, team, 0755},
         std::nullopt,
         root,
         {other_user, team, 0644}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory tools;
        ScratchDirectory folder;
        if (c.save) {
            folder.write(save_file_name, save_of(rich()));
            give(folder.path() / save_file_name, *c.save);
        }
        give(folder.path(), c.folder);
        const TimedRun run =
            run_command_within(folder, "2\n1\n7\n", "umask 022; " + game_as(c.player, tools, true), limit);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(owner_of(folder.path() / save_file_name), c.after);
    }
}

// Someone who holds the game's lock without being able to play there: another user who took
// flock on a folder they cannot write, or the folder socket's name (listening or not).
class Squatter {
public:
    Squatter(uid_t user, const std::function<bool()>& take) {
        int ready[2];
        int done[2];
        if (pipe(ready) != 0 || pipe(done) != 0) throw std::runtime_error("pipe failed");
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(done[1]);
            const bool taken = setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0 && take();
            const char answer = taken ? 'y' : 'n';
            if (write(ready[1], &answer, 1) != 1) _exit(1);
            char byte = 0;
            while (read(done[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(done[0]);
        done_ = done[1];
        char answer = 'n';
        taken_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    ~Squatter() {
        close(done_);
        waitpid(child_, nullptr, 0);
    }
    Squatter(const Squatter&) = delete;
    Squatter& operator=(const Squatter&) = delete;
    bool taken() const { return taken_; }

private:
    pid_t child_ = -1;
    int done_ = -1;
    bool taken_ = false;
};

// flock on `path`, opened for reading: a folder, or a lock file.
bool take_flock(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// The abstract name that a game's lock takes for `folder`.
bool take_socket_name(const fs::path& folder, bool listening) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return false;
    const std::string name = "kestrune-folder-" + std::to_string(status.st_dev) + "-" + std::to_string(status.st_ino);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
           (!listening || listen(fd, 1) == 0);
}

// Another user who may read the player's folder, or the lock file in it, takes a lock there; on
// Linux, the folder socket's name too. None of it stops the game: on Linux the game knows who
// holds the lock, and elsewhere its lock file is one that only the folder's players may open.
// Where the lock file lets others open it too, its holder cannot be told: the game plays and says
// that its lock could not be taken.
TEST(SaveOwners, ALockTakenBySomeoneWhoCannotPlayThereStopsNoGame) {
    if (geteuid() != 0) GTEST_SKIP() << needs_root;
    const bool lock_file = !platform::testing::folder_lock_file().empty();
    const auto warning = [](const std::string& why) {
        return "Kestrune: cannot lock this folder (" + why + ");\na second game started here would not be stopped.\n";
    };
    struct Case {
        const char* name;
        Owner folder;
        uid_t player;
        std::function<bool(const fs::path&)> take;
        bool taken;       // whether the other user can take it at all
        std::string err;  // the game still holds another lock: no warning
        std::optional<Owner> lock_file = std::nullopt;
    };
    const auto folder_flock = [](const fs::path& folder) { return take_flock(folder); };
    const auto lock_file_flock = [](const fs::path& folder) { return take_flock(folder / "Kestrune.lock"); };
    std::vector<Case> cases = {
        {"flock on root's folder", {root, root, 0755}, root, folder_flock, true, ""},
        {"flock on a player's folder", {other_user, other_user, 0755}, other_user, folder_flock, true, ""},
    };
    if (lock_file) {
        cases.push_back({"flock on a lock file of the players'",
                         {other_user, other_user, 0755},
                         other_user,
                         lock_file_flock,
                         false,
                         "",
                         Owner{other_user, other_user, 0600}});
        cases.push_back({"flock on a lock file that anyone may read",
                         {other_user, other_user, 0755},
                         other_user,
                         lock_file_flock,
                         true,
                         warning("another user may hold it"),
                         Owner{other_user, other_user, 0644}});
    } else {
        cases.push_back({"the socket of a folder that cannot be listed",
                         {other_user, other_user, 0300},
                         other_user,
                         [](const fs::path& folder) { return take_socket_name(folder, true); },
                         true,
                         warning("another user holds its lock")});
        cases.push_back({"the same, bound without listening",
                         {other_user, other_user, 0300},
                         other_user,
                         [](const fs::path& folder) { return take_socket_name(folder, false); },
                         true,
                         warning("another user holds its lock")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory tools;
        ScratchDirectory folder;
        give_folder(folder, c.folder, c.lock_file);
        const Squatter squatter(third_user, [&] { return c.take(folder.path()); });
        ASSERT_EQ(squatter.taken(), c.taken);
        const TimedRun run = run_command_within(folder, "7\n", game_as(c.player, tools), limit);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(folder.read(save_file_name).has_value());
    }
}

// The lock file lets exactly those open it who may write the folder: its maker, the folder's group
// where the folder lets its group write, anyone where anyone may; root's belongs to the folder's
// owner. One that others may open, and that nobody holds, gives way to one of the players'.
TEST(SaveOwners, TheLockFileIsThePlayersAlone) {
    if (geteuid() != 0) GTEST_SKIP() << needs_root;
    if (platform::testing::folder_lock_file().empty()) GTEST_SKIP() << "no lock file in this build; skipped";
    struct Case {
        const char* name;
        Owner folder;
        uid_t player;
        std::optional<Owner> before;
        Owner after;
    };
    const Case cases[] = {
        {"a player's folder", {other_user, other_user, 0755}, other_user, std::nullopt, {other_user, other_user, 0600}},
        {"a team's folder", {other_user, team, 0770}, third_user, std::nullopt, {third_user, team, 0660}},
        {"root in a user's folder", {other_user, team, 0755}, root, std::nullopt, {other_user, team, 0600}},
        {"a folder anyone may write",
         {other_user, other_user, 01777},
         third_user,
         std::nullopt,
         {third_user, third_user, 0666}},
        {"one that anyone may read",
         {other_user, other_user, 0755},
         other_user,
         Owner{other_user, other_user, 0644},
         {other_user, other_user, 0600}},
        {"one that the team may write in a private folder",
         {other_user, team, 0755},
         other_user,
         Owner{other_user, team, 0660},
         {other_user, team, 0600}},
        {"the team's own",
         {other_user, team, 0770},
         other_user,
         Owner{third_user, team, 0660},
         {third_user, team, 0660}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory tools;
        ScratchDirectory folder;
        give_folder(folder, c.folder, c.before);
        const TimedRun run = run_command_within(folder, "7\n", "umask 022; " + game_as(c.player, tools, true), limit);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(owner_of(folder.path() / "Kestrune.lock"), c.after);
    }
}

// Two who may play in one folder never play there at once, whichever starts first. Two members of
// a team that shares the folder meet at its lock, and so do two users in a folder that anyone may
// write (each is a player there, never a squatter). Root lists a folder of mode 0300 and takes
// flock, the player cannot and binds the socket: on Linux both take the socket (elsewhere the
// player cannot read a save in such a folder at all).
TEST(SaveOwners, TwoPlayersNeverPlayInOneFolderAtOnce) {
    if (geteuid() != 0) GTEST_SKIP() << needs_root;
    struct Case {
        const char* name;
        Owner folder;
        uid_t one;
        uid_t other;
        bool linux_only;
    };
    const Case cases[] = {
        {"two members of a team", {other_user, team, 0770}, third_user, other_user, false},
        {"two users in a folder that anyone may write", {root, root, 01777}, third_user, other_user, false},
        {"root and the player, in a folder that only root can list",
         {other_user, other_user, 0300},
         root,
         other_user,
         true},
    };
    for (const Case& c : cases) {
        if (c.linux_only && !platform::testing::linux_extras()) continue;
        for (const bool one_first : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (one_first ? ", the one first" : ", the other first"));
            ScratchDirectory tools;
            ScratchDirectory folder;
            give(folder.path(), c.folder);
            const std::string first_command = game_as(one_first ? c.one : c.other, tools, true);
            const std::string second_command = game_as(one_first ? c.other : c.one, tools, true);
            PipedGame first(folder, first_command);
            ASSERT_TRUE(first.wait_for_output("Your choice: ", limit));
            const TimedRun second = run_command_within(folder, "7\n", second_command + " 2>second-errors", limit);
            EXPECT_EQ(second.status, 1);
            EXPECT_EQ(folder.read("second-errors"), "Kestrune: another Kestrune is already running in this folder.\n");
            first.type("7\n");
            EXPECT_EQ(first.finish(limit).status, 0);
            EXPECT_EQ(folder.read(save_file_name), new_character());
        }
    }
}

}  // namespace
}  // namespace kestrune::testing
