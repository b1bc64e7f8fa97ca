// SPDX-License-Identifier: MIT
// What the test seams of every system share: the planned failures, the scripted letters and the
// plan read from the environment. Each system's half (testing_posix.cpp, testing_windows.cpp)
// puts wrappers in its table of calls that ask here whether a call fails.
// Included only by the testing library.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "platform/testing/planted_failures.hpp"

namespace kestrune::platform::testing::detail {

// Runs the steps planned before this call of `call` on `path`, then gives the error of a planned
// failure that takes it, which then counts as done; nothing when no plan takes it. Patterns
// match the last part of the path.
std::optional<int> planned_error(Call call, const std::string& path);

// The most bytes that a shortened call of `call` on `path` may move, which then counts as done;
// nothing when no plan shortens it.
std::optional<std::size_t> planned_size(Call call, const std::string& path);

// The next scripted letters, or random ones.
std::string scripted_or_random(std::size_t count);

// Supplied by each system's half: its wrappers put in its table, once (fail() and
// script_temporary_letters() call it); its names of calls and errors for KESTRUNE_FAULTS; and
// whatever else only its seams take from the environment.
void wrap();
const std::map<std::string, Call>& call_names();
const std::map<std::string, int>& error_names();
void plan_system_from_environment();

}  // namespace kestrune::platform::testing::detail
