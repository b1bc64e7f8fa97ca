// SPDX-License-Identifier: MIT
// A second user, for tests of what permissions and ownership do: root reads a file of mode 0200
// and lists a folder of mode 0300, so such a test runs the game as another user, which only root
// can do (CI runs as root). The user is a bare number: no account is made for it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/run_binary.hpp"

namespace kestrune::testing {

// The user and group number of the second user.
inline constexpr uid_t other_user = 54321;
// A third user, and a group that it shares with the second, for folders that a team shares.
inline constexpr uid_t third_user = 54322;
inline constexpr gid_t team = 54330;

// The shell words that run a command as the second user ("setpriv ... "), or nothing when the
// tests do not run as root and so cannot switch users; a test then skips and says why.
std::optional<std::string> as_other_user();
inline constexpr const char* needs_root = "needs root, to run the game as another user; skipped";

// The same for `user` (its own group), and the team too when `in_team`.
std::optional<std::string> as_user(uid_t user, bool in_team = false);

// A copy of the built game in `directory`, which any user can run, for a build folder that other
// users may not reach; its path.
std::string copy_of_game_for_anyone(const ScratchDirectory& directory);

// Gives `path` to the second user.
void give_to_other_user(const std::filesystem::path& path);

}  // namespace kestrune::testing
