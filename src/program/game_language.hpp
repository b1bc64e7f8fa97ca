// SPDX-License-Identifier: MIT
// The language the game speaks: the first of the player's that it has, or the one a recording
// was made in. English needs no catalog; every other language is a catalog the game carries, or
// one the browser's page gave it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// Puts into use the first of `preferred` (locale names, as platform::preferred_languages()
// gives them) that the game speaks: "de_DE.UTF-8" is German, as "de" is; an English name, C or
// POSIX ends the search with English; none of them, English.
void use_preferred_language(const std::vector<std::string>& preferred);

// Puts the language `code` into use ("" is English): false when the game has no catalog of it.
bool use_language_named(std::string_view code);

// Adds the catalog of `code` in gettext's binary form, as the page fetched it: false when the
// bytes are no catalog.
bool add_catalog(std::string code, std::string bytes);

}  // namespace kestrune
