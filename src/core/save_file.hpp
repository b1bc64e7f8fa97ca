// SPDX-License-Identifier: MIT
// The character's save file: the saved fields (saved_fields.hpp) in decimal, one per line, with a
// checksum among them that catches edits, kept by the save store that the program's start
// attaches. The manual page's section on the save file describes its layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/saved_fields.hpp"
#include "platform/save_store.hpp"

namespace kestrune {

// Where a file that did not load, or one that another program wrote while the game ran, is kept
// beside the save that replaces it: Kestrune.sav.bad, then Kestrune.sav.bad.2 and so on, never
// replacing an older copy.
inline constexpr const char* kept_file_suffix = ".bad";

// The game writes a few hundred bytes; a bigger file is not one of its saves and is not read.
inline constexpr std::size_t largest_save_file = std::size_t{64} * 1024;

// Keeps the save at `save` in `store` from now on: the load, the save and the removal of
// leftovers act there. Forgets what an earlier load found.
void attach_save(platform::SaveStore& store, const platform::SaveLocation& save);

// Removes the temporary files of a save that a crash interrupted. Only for a game that holds
// the save's locks, so that no other game's save is in progress.
void remove_interrupted_saves();

// The values a save file's bytes hold, read over `values` as far as the bytes hold numbers: the
// first read that finds none leaves that value and every later one as it was. Touches nothing
// else, so a file can be checked (checksum_matches) without touching the game being played.
SavedValues parse_save_file(std::string_view bytes, SavedValues values = saved_values(GameState{}));

// Reads the file into the saved fields of the game as far as it holds numbers. A FIFO, a device,
// a folder, a link the game may not follow or a file over the size limit holds no numbers.
// Returns why a file that is there could not be read at all (permissions, too many open files,
// an I/O error), which leaves the game as it was; empty otherwise.
std::string load_game();

// Marks the file that the last load found, if any, as one that did not load: the save that
// replaces it keeps it beside it (Kestrune.sav.bad, or the next free copy name).
void reject_loaded_file();

// The checksum of the current state (saved_fields.hpp has the formula).
std::int32_t compute_checksum();

// The file's exact contents for the current state, with its checksum computed.
std::string save_file_text();

// Replaces the file with the current state and its checksum, durably: why, when that failed, and
// where the file that was there was kept, when it was. A file there that is not what the game
// loaded or last saved (another program wrote it) is kept first and said to have changed. Once
// saved, `checksum` holds the checksum written; a failed save changes nothing of the game.
platform::ReplacementReport save_game();

}  // namespace kestrune
