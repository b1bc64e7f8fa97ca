// SPDX-License-Identifier: MIT
#include "support/other_user.hpp"

#include <unistd.h>

#include <stdexcept>

namespace kestrune::testing {

// Uses the second user's own group only, since in_team is left at false.
std::optional<std::string> as_other_user() { return as_user(other_user); }

std::optional<std::string> as_user(uid_t user, bool in_team) {
    // Only root may take another user's and group's numbers, so for any other effective user this
    // gives nothing and the caller skips.
    if (geteuid() != 0) return std::nullopt;
    const std::string id = std::to_string(user);
    // Without the team, --clear-groups drops the runner's supplementary groups. The trailing space
    // lets the caller append the command: as_user(54321) gives "setpriv --reuid=54321
    // --regid=54321 --clear-groups ".
    const std::string groups = in_team ? "--groups=" + std::to_string(team) : std::string("--clear-groups");
    return "setpriv --reuid=" + id + " --regid=" + id + " " + groups + " ";
}

std::string copy_of_game_for_anyone(const ScratchDirectory& directory) {
    namespace fs = std::filesystem;
    const fs::path copy = directory.path() / "kestrune";
    fs::copy_file(game_binary(), copy, fs::copy_options::overwrite_existing);
    // The copy and its folder both get mode 0755, so another user can reach the copy and run it.
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(directory.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
}

void give_to_other_user(const std::filesystem::path& path) {
    // The user number also serves as the group number; lchown changes a symbolic link itself
    // rather than its target.
    if (lchown(path.c_str(), other_user, other_user) != 0) throw std::runtime_error("cannot chown " + path.string());
}

}  // namespace kestrune::testing
