// SPDX-License-Identifier: MIT
// A recording's texts made safe to show.
#include "record/shown_text.hpp"

#include <array>
#include <cstdio>

#include "core/utf8_text.hpp"
#include "record/quoting.hpp"

namespace kestrune::record {

namespace {

constexpr std::string_view verdict_word = "kestrune";

// "\\u" and the four hexadecimal digits of a character of the Basic Multilingual Plane.
std::string unicode_escape(char32_t code) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "\\u%04x", static_cast<unsigned>(code));
    return text.data();
}

// True when the line that starts at `at` begins, after its spaces, with "kestrune" in any case:
// the first word of every verdict and message of a replay.
bool begins_as_verdict(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (text.size() - at < verdict_word.size()) return false;
    for (std::size_t i = 0; i < verdict_word.size(); ++i) {
        const char c = text[at + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != verdict_word[i]) return false;
    }
    return true;
}

}  // namespace

std::string shown_as_text(std::string_view text, LineFeeds line_feeds) {
    const bool several_lines = line_feeds == LineFeeds::kept;
    std::string shown;
    shown.reserve(text.size());
    bool verdict_ahead = several_lines && begins_as_verdict(text, 0);
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = first_character(text.substr(at));
        if (character.length == 0) {
            shown += escaped_byte(static_cast<unsigned char>(text[at++]));
            continue;
        }
        const char32_t code = character.code;
        if (code == '\n' && several_lines) {
            shown += '\n';
            verdict_ahead = begins_as_verdict(text, at + 1);
        } else if (code < 0x80 && (!is_printable(code) || (several_lines && code == '['))) {
            shown += escaped_byte(static_cast<unsigned char>(code));
        } else if (!is_printable(code)) {
            shown += unicode_escape(code);
        } else if (verdict_ahead && code != ' ') {
            shown += escaped_byte(static_cast<unsigned char>(code));
            verdict_ahead = false;
        } else {
            shown.append(text.substr(at, character.length));
        }
        at += character.length;
    }
    return shown;
}

}  // namespace kestrune::record
