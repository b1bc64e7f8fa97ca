// SPDX-License-Identifier: MIT
// Columns of printed text as a console lays it out.
#include "support/console_width.hpp"

#include <algorithm>

#include "core/utf8_text.hpp"

namespace kestrune::testing {

namespace {

constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J\x1b[3J";

// The column after the character at the start of `text`, and its length in bytes: a tab reaches
// the next multiple of eight, the rest take their display columns.
std::size_t next_column(std::size_t column, std::string_view text, std::size_t& length) {
    length = std::max<std::size_t>(first_character(text).length, 1);
    if (text[0] == '\t') return (column / 8 + 1) * 8;
    return column + display_columns(text.substr(0, length));
}

}  // namespace

std::size_t columns(std::string_view line) {
    std::size_t column = 0;
    for (std::size_t at = 0, length = 0; at < line.size(); at += length)
        column = next_column(column, line.substr(at), length);
    return column;
}

std::vector<WideLine> lines_wider_than(std::string_view text, std::size_t width) {
    std::vector<WideLine> wide;
    std::size_t number = 1;
    std::size_t start = 0;   // where the line on screen began
    std::size_t column = 0;  // where the cursor stands
    std::size_t widest = 0;  // the furthest it went on this line
    // Ends the line on screen that runs from `start` up to `end`.
    const auto end_line = [&](std::size_t end) {
        if (end > start && text[end - 1] == '\r') --end;  // a terminal's line end is "\r\n"
        if (widest > width) wide.push_back({number, widest, std::string(text.substr(start, end - start))});
        column = widest = 0;
    };
    for (std::size_t i = 0, length = 1; i < text.size(); i += length) {
        const char c = text[i];
        length = 1;
        if (c == '\n' || c == '\f') {
            end_line(i);
            if (c == '\n') ++number;
            start = i + 1;
        } else if (text.substr(i, clear_sequence.size()) == clear_sequence) {
            end_line(i);
            i += clear_sequence.size() - 1;
            start = i + 1;
        } else if (c == '\r') {
            column = 0;
        } else {
            column = next_column(column, text.substr(i), length);
            widest = std::max(widest, column);
        }
    }
    end_line(text.size());
    return wide;
}

}  // namespace kestrune::testing
