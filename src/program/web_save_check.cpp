// SPDX-License-Identifier: MIT
// The browser page's second way into the game, beside main: for Load save and Download save, a
// file checked with the game's own loader, which never touches the game being played (checkSave
// in platform_web.js). kestrune_link_for_browser links it into each browser build of the game and
// exports it beside main.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "core/saved_fields.hpp"

// Reads the `size` bytes at `bytes` as the game's start reads Kestrune.sav. Returns 1 when the
// game would play the character they hold, 0 when it would reset it; `level` and `gold` get the
// values the bytes gave.
extern "C" int kestrune_check_save(const char* bytes, int size, std::int32_t* level, std::int32_t* gold) {
    const kestrune::SavedValues values =
        kestrune::parse_save_file(std::string_view(bytes, static_cast<std::size_t>(size)));
    kestrune::GameState character;
    kestrune::restore_saved_values(character, values);
    *level = character.level;
    *gold = character.gold;
    return kestrune::checksum_matches(values) ? 1 : 0;
}
