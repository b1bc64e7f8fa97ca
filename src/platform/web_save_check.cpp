// SPDX-License-Identifier: MIT
// For the browser page's Load save and Download save: the game's own loader run on a file, in a
// module of its own that plays no game (checkSave in platform_web.js). It calls the save file's
// code, above this folder's library, so kestrune_link_for_browser links it into each browser
// build of the game itself.
#include <emscripten.h>

#include <cstdint>

#include "core/game_state.hpp"
#include "core/save_file.hpp"

// Loads Kestrune.sav from the working folder as the game's start does. Returns 1 when the game
// would play the character it holds, 0 when the game would reset it; `level` and `gold` get the
// values the file gave.
extern "C" EMSCRIPTEN_KEEPALIVE int kestrune_check_save(std::int32_t* level, std::int32_t* gold) {
    using kestrune::game;
    game = kestrune::GameState{};
    kestrune::load_game();
    *level = game.level;
    *gold = game.gold;
    return kestrune::compute_checksum() == game.checksum ? 1 : 0;
}
