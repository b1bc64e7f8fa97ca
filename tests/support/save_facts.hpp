// SPDX-License-Identifier: MIT
// The save file's facts as the tests hold them, each written out once, here, as a literal: never
// read from the game's own tables, so that a fault in those tables fails the tests rather than
// agreeing with them. The manual page's section on the save file describes the same layout.
#pragma once

#include <cstddef>
#include <string>

namespace kestrune::testing {

// How many values a save holds.
inline constexpr std::size_t values_in_a_save = 38;

// The largest file the game reads as a save: 64 KiB.
inline constexpr std::size_t largest_save_in_bytes = 65536;

// The file a new character saves: its values one a line, the checksum (4600) the thirteenth.
inline const std::string new_character_save =
    "2\n2\n0\n0\n20\n20\n0\n100\n1\n100\n0\n0\n4600\n0\n"
    "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0";

}  // namespace kestrune::testing
