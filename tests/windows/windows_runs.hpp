// SPDX-License-Identifier: MIT
// Runs of the Windows game under wine for its tests: in a folder below the scratch folder, and
// with failures planned by the names of the Windows calls (platform/testing/planted_failures.hpp).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "timed_run.hpp"

namespace kestrune::testing {

// Far above what a game under wine needs (a second or two), and below the test's own time limit.
inline constexpr std::chrono::seconds wine_limit{20};

// Runs the game in `folder`, a folder of `directory`, with `input` as its answers.
TimedRun run_game_in(const ScratchDirectory& directory, const std::string& folder, const std::string& input);

// Runs the test build of the game in `directory` with `settings` ("KESTRUNE_FAULTS='...'", say)
// in its environment.
TimedRun run_with_faults(const ScratchDirectory& directory, const std::string& input, const std::string& settings);

// The names in `folder`, sorted, besides the runners' own files.
std::vector<std::string> files_in(const std::filesystem::path& folder);

}  // namespace kestrune::testing
