// SPDX-License-Identifier: MIT
// How many columns a console needs for the game's text, for the checks that every printed line
// fits an 80-column window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::testing {

// The width of every console the game is played in.
constexpr std::size_t console_columns = 80;

// The columns one line takes on a terminal: a tab reaches the next multiple of eight, a wide
// character takes two and a combining mark none (core/utf8_text.hpp).
std::size_t columns(std::string_view line);

struct WideLine {
    std::size_t number = 0;   // counted in line ends from 1, as an editor shows the transcript
    std::size_t columns = 0;  // as `columns` counts them
    std::string text;         // the line without its line end, from its screen's start
};

// The lines of printed `text` that a console `width` columns wide would have to wrap. A form feed
// or the clearing escape sequence starts a new screen: it takes no column, and the text after it
// starts at the left edge. A carriage return goes back to the left edge of the same line.
std::vector<WideLine> lines_wider_than(std::string_view text, std::size_t width = console_columns);

}  // namespace kestrune::testing
