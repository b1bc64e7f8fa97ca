// SPDX-License-Identifier: MIT
// The browser page's entries of languages, beside main: the page fetches a language's catalog and
// gives it to each module it makes (a game, a replay, its own texts), puts a language into use,
// asks for its own texts in it, and reads which language a recording was made in before it
// replays it. kestrune_link_for_browser links it into each browser build of the game.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/translation.hpp"
#include "program/game_language.hpp"
#include "record/lines.hpp"
#include "record/reader.hpp"

// Adds the catalog of the language `code` from the `size` bytes at `bytes` (a .mo file the page
// fetched): 1, or 0 when the bytes are no catalog.
extern "C" int kestrune_add_catalog(const char* code, const char* bytes, int size) {
    return kestrune::add_catalog(code, std::string(bytes, static_cast<std::size_t>(size))) ? 1 : 0;
}

// Puts the language `code` into use ("" is English): 1, or 0 when no catalog of it was added.
extern "C" int kestrune_use_language(const char* code) { return kestrune::use_language_named(code) ? 1 : 0; }

// `english` in the language in use, or `english` itself. Valid until the next call.
extern "C" const char* kestrune_translate(const char* english) {
    static std::string translated;
    translated = kestrune::tr(english);
    return translated.c_str();
}

// The form of a counted text for `count` in the language in use, its places not filled. Valid
// until the next call.
extern "C" const char* kestrune_translate_plural(const char* singular, const char* plural, int count) {
    static std::string form;
    form = kestrune::tr_n_form(singular, plural, count);
    return form.c_str();
}

// The code of the language the recording in the `size` bytes at `bytes` was made in, "" for
// English or for bytes whose first lines are no recording's (its replay says why). Only the lines
// before the first event are read. Valid until the next call.
extern "C" const char* kestrune_recording_language(const char* bytes, int size) {
    static std::string language;
    kestrune::record::BytesInMemory recording(std::string_view(bytes, static_cast<std::size_t>(size)));
    kestrune::record::EventReader reader(recording);
    const bool read = reader.next().has_value() || !reader.error().has_value();
    language = read ? reader.header().language : "";
    return language.c_str();
}
