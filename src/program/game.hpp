// SPDX-License-Identifier: MIT
// The whole program: start-up, the village, and the save at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/console.hpp"
#include "platform/save_store.hpp"

namespace kestrune {

// Where a game keeps its save: Kestrune.sav in the folder it was started in, which it locks.
platform::SaveLocation save_in_working_folder();

// Plays one game on the system's console, with its save in the working folder; returns the exit
// status.
int run_game_on_console();

// Plays one game from a fresh state on `console`, with the save at `save` in `store`. Messages
// about an ended or unreadable input, an output that could not be written, a failed save or the
// save's lock go to the console's errors(). A failed save returns to the village. Returns the exit
// status: 0 after a successful "Save and quit", 1 when the input ended, the output failed, the
// save cannot be read or another game holds it. The generator is seeded from the clock unless a
// seed is given, which lets a test, a fuzzer or a replay play a game exactly; `seeded` hears the
// seed taken, for a recording.
int run_game(platform::Console& console, platform::SaveStore& store, const platform::SaveLocation& save,
             std::optional<std::uint32_t> seed = std::nullopt, const std::function<void(std::uint32_t)>& seeded = {});

}  // namespace kestrune
