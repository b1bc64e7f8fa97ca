// SPDX-License-Identifier: MIT
// The character's save file, "Kestrune.sav" in the working directory: the 38 saved fields in
// decimal, one per line, with a checksum among them that catches edits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

inline constexpr const char* save_file_name = "Kestrune.sav";

// Reads the file into the saved fields as far as it holds numbers; reports nothing.
void load_game();

// The checksum of the current state: S1 x gold + experience + next_level_experience + S2 x 1337,
// wrapping at 32 bits (S1: the nine stat fields, S2: champions 1..20 and the three items).
std::int32_t compute_checksum();

// The file's exact contents for the current state.
std::string save_file_text();

// Replaces the file with the current state, durably; the reason when that failed.
std::optional<std::string> save_game();

}  // namespace kestrune
