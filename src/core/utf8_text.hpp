// SPDX-License-Identifier: MIT
// UTF-8 as a console shows it: where each character ends, which characters are text a person
// reads rather than orders to the terminal, and how many columns a line takes.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrune {

// The well-formed UTF-8 character at the start of some bytes: its code point and its length in
// bytes. The length is 0 where the bytes are no such character: a stray continuation byte, an
// overlong form, a surrogate, a value beyond U+10FFFF, or a character cut short.
struct Utf8Character {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Character first_character(std::string_view bytes);

// True for a character that stands for itself on a screen: false for the control characters
// (C0, DEL and the C1 range U+0080 to U+009F, which terminals obey as escapes) and for the
// invisible marks that reorder or break a line (bidirectional overrides and isolates, the line
// and paragraph separators).
bool is_printable(char32_t code);

// The columns a printable character takes on a terminal: 0 for a combining mark or another
// character of no width, 2 for a wide East Asian character or an emoji, 1 for the rest.
std::size_t character_columns(char32_t code);

// The columns a line takes: its printable characters as above, a control character none, and a
// byte that is not UTF-8 one (a terminal shows it as a replacement character).
std::size_t display_columns(std::string_view line);

// The longest start of `line`, in whole characters, that takes at most `room` columns.
std::string_view start_within(std::string_view line, std::size_t room);

}  // namespace kestrune
