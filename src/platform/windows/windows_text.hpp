// SPDX-License-Identifier: MIT
// Text between the game and Windows: the game keeps every path and message in UTF-8, and Windows
// takes and gives UTF-16 through its wide-character calls. Included only by the platform files.
#pragma once

#include <string>
#include <string_view>

namespace kestrune::platform::detail {

// `text` in UTF-16 for a wide-character call; bytes that are not UTF-8 become U+FFFD.
std::wstring wide(std::string_view text);

// What a wide-character call gave, in UTF-8.
std::string utf8(std::wstring_view text);

}  // namespace kestrune::platform::detail
