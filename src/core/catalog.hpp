// SPDX-License-Identifier: MIT
// A language's catalog: the translations of the game's English texts, read from GNU gettext's
// binary form (a .mo file, which msgfmt makes from the language's .po file), and the rule that
// picks a plural form for a count. The bytes may come from the page's server, so they are read
// with every offset and length checked, and a catalog that is not whole is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// A plural rule as a catalog's header gives it ("plural=(n != 1);"), in the C expression syntax
// of gettext: n, decimal numbers, ! * / % + - < <= > >= == != && || ?: and parentheses.
class PluralRule {
public:
    // The rule, or nothing when the text is not one.
    static std::optional<PluralRule> parse(std::string_view expression);
    // The form for `count`.
    std::uint64_t form(std::uint64_t count) const;

    // One step of the rule in postfix order: n or a number ("#") goes on the stack of values, an
    // operator takes its operands from its top and puts its result there.
    struct Step {
        std::string_view operation;  // "n", "#", "!", "?:", or a binary operator
        std::uint64_t number = 0;
    };

private:
    explicit PluralRule(std::vector<Step> steps) : steps_(std::move(steps)) {}
    std::vector<Step> steps_;
};

class Catalog {
public:
    // The catalog in the .mo bytes, which it keeps; nothing when they are not one.
    static std::optional<Catalog> read(std::string bytes);

    // The translation of `english`, or nothing when the catalog has none.
    std::optional<std::string_view> find(std::string_view english) const;
    // The translation of the plural message whose English singular is `singular`, in the form
    // the catalog's rule gives `count`; nothing when the catalog has none.
    std::optional<std::string_view> find_plural(std::string_view singular, std::uint64_t count) const;

private:
    // A piece of the bytes: where it starts and how long it is.
    struct Piece {
        std::size_t at = 0;
        std::size_t size = 0;
    };
    struct Entry {
        Piece original;     // the English: the singular then, after a NUL, the plural
        Piece translation;  // its forms, one after another, each but the last ending in a NUL
    };

    std::string_view text(Piece piece) const { return std::string_view(bytes_).substr(piece.at, piece.size); }
    const Entry* entry(std::string_view english) const;

    std::string bytes_;
    std::vector<Entry> entries_;  // in the order of their singulars, as msgfmt sorts them
    std::optional<PluralRule> plural_;
};

}  // namespace kestrune
