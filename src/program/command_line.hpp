// SPDX-License-Identifier: MIT
// The program's arguments: none starts the game; --help, -h and --version answer and end it;
// --record and --replay run a recorded game or a replay (recordings.hpp); anything else is
// refused before the game starts or touches a file.
#pragma once

#include <optional>
#include <span>

#include "platform/console.hpp"

namespace kestrune {

// Acts on the command line as main receives it, the program's name first. Returns the exit
// status when the program should end now (0 after the help or the version, 1 when that text
// could not be written, the status of a recorded game or a replay, which it runs, 2 with a
// one-line error reported on `console` for any other argument), or nothing to start the game.
// The help and the version are written on `console` too.
std::optional<int> handle_command_line(std::span<const char* const> command_line, platform::Console& console);

}  // namespace kestrune
