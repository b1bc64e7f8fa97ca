// SPDX-License-Identifier: MIT
// Text in a recording: between double quotes, readable as typed, with every byte kept. Printable
// ASCII and printable, well-formed UTF-8 stand for themselves; a quote and a backslash take a
// backslash; the other bytes, those of the C1 controls and of the marks that reorder a line
// included (core/utf8_text.hpp), are written as \n, \r, \t, \e (escape) or \xHH.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::record {

std::string quoted(std::string_view bytes);

// How a byte that does not stand for itself is written: \n, \r, \t, \e (escape) or \xHH.
std::string escaped_byte(unsigned char byte);

// Reads the quoted text that starts at `at` in `line` and moves `at` past its closing quote;
// nothing when there is none there, or when it is not written as quoted() writes it.
std::optional<std::string> unquote(std::string_view line, std::size_t& at);

}  // namespace kestrune::record
