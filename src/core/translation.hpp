// SPDX-License-Identifier: MIT
// The game's text in the player's language. Every text is written in English where the game
// shows it, and that English is the key of its translation (gettext's msgid): tools/translations.sh
// finds each by its marking function, tr() or tr_n(), and keeps po/kestrune.pot. With no
// catalog in use, or no translation for a text, the English is shown, byte for byte.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/catalog.hpp"

namespace kestrune {

// A value put in a text: a whole number, shown in plain decimal, or a piece of text.
using TextValue = std::variant<std::int32_t, std::string_view>;

// `english`, in the language in use. A text that shows values names them with gettext's
// positional C format, %1$d for the first (a number), %2$s for the second (a text), so that a
// translation may put them in another order; `values` fills them, and %% is a percent sign.
std::string_view tr(std::string_view english);
std::string tr(std::string_view english, std::initializer_list<TextValue> values);

// The same for a text whose number `count` counts something: the form that the language in use
// gives `count` (English: `singular` for 1, `plural` for the rest).
std::string tr_n(std::string_view singular, std::string_view plural, std::int32_t count,
                 std::initializer_list<TextValue> values);
// The form of that text for `count`, its places not filled (the browser's page fills its own).
std::string_view tr_n_form(std::string_view singular, std::string_view plural, std::int32_t count);

// A reason given below the catalog, where the platform writes the game's own words in English
// (marked english() there) and may follow them with ": " and the system's, which stay as the
// system gives them: the game's words translated, the rest as it stands.
std::string tr_reason(std::string_view reason);

// The catalog of the language in use, and its code ("de", "pl"); none, and "", for English.
void use_language(std::string code, std::optional<Catalog> catalog);
const std::string& language_in_use();

// `text` with its places filled by `values` (used by tr, and by tests of translated texts).
std::string filled(std::string_view text, std::initializer_list<TextValue> values);

}  // namespace kestrune
