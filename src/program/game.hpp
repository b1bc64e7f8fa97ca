// SPDX-License-Identifier: MIT
// The whole program: start-up, the village, and the save at the end.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>

#include "core/console.hpp"

namespace kestrune {

// Plays one game on the process's own console; returns the exit status.
int run_game_on_console();

// Plays one game from a fresh state on the given streams; messages about an ended input, an
// output that could not be written (with standard output's reason), a failed save or the
// folder's lock go to `errors`. A failed save returns to the village. Returns the exit status:
// 0 after a successful "Save and quit", 1 when the input ended, the output failed or another
// game holds the folder. The generator is seeded from the clock unless a seed is
// given, which lets a test or a fuzzer replay a game exactly.
int run_game(std::istream& in, std::ostream& out, std::ostream& errors, ConsoleSettings settings = {},
             std::optional<std::uint32_t> seed = std::nullopt);

}  // namespace kestrune
