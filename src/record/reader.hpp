// SPDX-License-Identifier: MIT
// Reading a recording back, strictly: a line that is not written as the game writes it is an
// error that names its line. Lines may end in "\r\n" as well as "\n", and a last line without
// its line end is the trace of a game killed while it wrote, and is left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "record/events.hpp"

namespace kestrune::record {

struct ReadError {
    std::size_t line = 0;  // 1 for the first line
    std::string reason;
    bool newer_format = false;  // written by a newer game, in a format this one does not know
};

std::variant<Recording, ReadError> read_recording(std::string_view text);

}  // namespace kestrune::record
