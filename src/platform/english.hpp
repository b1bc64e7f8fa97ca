// SPDX-License-Identifier: MIT
// Texts of the platform that the player reads, such as a store's advice when a save fails. The
// platform lies below the game's catalog, so it gives the English, the key of the translation
// (tools/translations.sh finds each text marked so), and the game translates it where it shows it.
#pragma once

namespace kestrune::platform {

constexpr const char* english(const char* text) { return text; }

}  // namespace kestrune::platform
