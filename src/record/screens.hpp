// SPDX-License-Identifier: MIT
// A screen as a recording sees it: the text the game showed, with each clear as one "\f"
// whichever way the console wrote it, so that a terminal's screens and a pipe's compare alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune::record {

// `text` with each clearing escape sequence written as "\f".
std::string with_plain_clears(std::string_view text);

// A short digest of a screen's text (32-bit FNV-1a), written as 8 hexadecimal digits.
std::uint32_t screen_digest(std::string_view text);

}  // namespace kestrune::record
