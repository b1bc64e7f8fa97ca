// SPDX-License-Identifier: MIT
// What one key press sends, for the consoles that read keys as bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune::platform {

// How many more bytes the key whose first byte is `first` sends: the rest of a UTF-8 character,
// or for an escape (arrow and function keys) a sequence of unknown length, SIZE_MAX.
constexpr std::size_t bytes_after(unsigned char first) {
    if (first == 0x1b) return SIZE_MAX;
    if (first >= 0xc2 && first <= 0xdf) return 1;
    if (first >= 0xe0 && first <= 0xef) return 2;
    if (first >= 0xf0 && first <= 0xf4) return 3;
    return 0;
}

}  // namespace kestrune::platform
