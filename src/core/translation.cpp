// SPDX-License-Identifier: MIT
// The catalog in use, and texts with their values filled in.
#include "core/translation.hpp"

#include <charconv>
#include <vector>

namespace kestrune {

namespace {

// The language in use: its code, and the catalog that tr looks texts up in; with no catalog, every
// text stays English.
struct Language {
    std::string code;
    std::optional<Catalog> catalog;
};

Language& in_use() {
    static Language language;
    return language;
}

// Twelve chars hold any int32, the longest being the eleven of -2147483648.
void append(std::string& text, const TextValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        char digits[12];
        const char* last = std::to_chars(digits, digits + sizeof digits, *number).ptr;
        text.append(digits, static_cast<std::size_t>(last - digits));
    } else {
        text.append(std::get<std::string_view>(value));
    }
}

}  // namespace

void use_language(std::string code, std::optional<Catalog> catalog) {
    in_use() = Language{std::move(code), std::move(catalog)};
}

const std::string& language_in_use() { return in_use().code; }

std::string_view tr(std::string_view english) {
    const auto& catalog = in_use().catalog;
    if (!catalog) return english;
    return catalog->find(english).value_or(english);
}

std::string tr(std::string_view english, std::initializer_list<TextValue> values) {
    return filled(tr(english), values);
}

// Only the words before the first ": " are translated and the rest is kept, so "cannot write: disk
// full" becomes tr("cannot write") + ": disk full"; with no ": ", find gives npos and the whole
// reason is translated.
std::string tr_reason(std::string_view reason) {
    const std::string_view words = reason.substr(0, reason.find(": "));
    if (words.empty()) return std::string(reason);
    return std::string(tr(words)).append(reason.substr(words.size()));
}

std::string tr_n(std::string_view singular, std::string_view plural, std::int32_t count,
                 std::initializer_list<TextValue> values) {
    return filled(tr_n_form(singular, plural, count), values);
}

std::string_view tr_n_form(std::string_view singular, std::string_view plural, std::int32_t count) {
    const auto& catalog = in_use().catalog;
    const auto translated = catalog ? catalog->find_plural(singular, static_cast<std::uint64_t>(count)) : std::nullopt;
    // Without a catalog entry, only a count of exactly 1 takes the singular.
    return translated.value_or(count == 1 ? singular : plural);
}

// %N$d and %N$s take value N; a bare %d or %s the next one; %% is a percent sign. A place with
// no value, or a directive the game does not write, is shown as it stands.
std::string filled(std::string_view text, std::initializer_list<TextValue> values) {
    const std::vector<TextValue> given(values);
    std::string result;
    result.reserve(text.size() + 16);
    std::size_t next = 0;
    for (std::size_t at = 0; at < text.size();) {
        // When no '%' is left, percent is npos and substr copies the rest of the text before the
        // break.
        const std::size_t percent = text.find('%', at);
        result.append(text.substr(at, percent - at));
        if (percent == std::string_view::npos) break;
        at = percent + 1;
        if (at < text.size() && text[at] == '%') {
            result += '%';
            ++at;
            continue;
        }
        std::size_t index = next;
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // Digits then '$' choose value N: "%2$s" with {a, b} gives index 1, so "b". "%0$s" wraps
        // index to the largest size_t, which fails the size check below.
        if (end > at && end < text.size() && text[end] == '$') {
            std::size_t position = 0;
            std::from_chars(text.data() + at, text.data() + end, position);
            index = position - 1;
            ++end;
        } else {
            // Digits without '$' are not a position: end goes back to just after '%', so "%5d"
            // fails the check below.
            end = at;
        }
        if (end < text.size() && (text[end] == 'd' || text[end] == 's') && index < given.size()) {
            append(result, given[index]);
            // A bare %d or %s after %N$ takes value N+1.
            next = index + 1;
            at = end + 1;
        } else {
            // Only the '%' is written; at stays after it, so the following characters are copied
            // as text on the next pass.
            result += '%';
        }
    }
    return result;
}

}  // namespace kestrune
