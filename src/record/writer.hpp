// SPDX-License-Identifier: MIT
// Writing a recording: one line for each event, keyword first, so that two recordings diff line
// by line. The manual page describes every line.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "record/events.hpp"

namespace kestrune::record {

// The first lines: the format, the game's version, how its console behaved, and the language the
// game speaks (the code of its catalog, "" for English).
std::string recording_header(std::string_view game_version, const platform::ConsoleBehaviour& console,
                             std::string_view language = {});

// The line of one event, with its line end.
std::string event_line(const Event& event);

// A whole recording, as the game writes it while it plays.
std::string recording_text(const Recording& recording);

}  // namespace kestrune::record
