// SPDX-License-Identifier: MIT
// Quoting and unquoting the text of answers, keys and the store's words.
#include "record/quoting.hpp"

#include <algorithm>
#include <array>

#include "core/utf8_text.hpp"

namespace kestrune::record {

namespace {

constexpr std::string_view hex_digits = "0123456789abcdef";

int hex_value(char c) {
    const std::size_t at = hex_digits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The byte an escape stands for, reading it from `line` at `at` (just past the backslash).
std::optional<char> unescaped(std::string_view line, std::size_t& at) {
    if (at >= line.size()) return std::nullopt;
    const char kind = line[at++];
    constexpr std::array<std::pair<char, char>, 6> simple{
        {{'"', '"'}, {'\\', '\\'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'e', '\x1b'}}};
    for (const auto& [name, byte] : simple)
        if (kind == name) return byte;
    if (kind != 'x' || at + 2 > line.size()) return std::nullopt;
    const int high = hex_value(line[at]);
    const int low = hex_value(line[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    at += 2;
    return static_cast<char>(high * 16 + low);
}

}  // namespace

std::string escaped_byte(unsigned char byte) {
    switch (byte) {
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        case 0x1b:
            return "\\e";
        default:
            return std::string("\\x") + hex_digits[byte >> 4] + hex_digits[byte & 0xf];
    }
}

std::string quoted(std::string_view bytes) {
    std::string text = "\"";
    while (!bytes.empty()) {
        const Utf8Character character = first_character(bytes);
        if (character.code == '"' || character.code == '\\') {
            text += {'\\', static_cast<char>(character.code)};
            bytes.remove_prefix(1);
            continue;
        }
        if (character.length > 0 && is_printable(character.code)) {
            text += bytes.substr(0, character.length);
            bytes.remove_prefix(character.length);
            continue;
        }
        // A control character of more than one byte (U+009B, the two-byte form of an escape
        // sequence's start) is escaped byte by byte, so that no terminal obeys it.
        const std::size_t length = std::max<std::size_t>(character.length, 1);
        for (std::size_t i = 0; i < length; ++i) text += escaped_byte(static_cast<unsigned char>(bytes[i]));
        bytes.remove_prefix(length);
    }
    return text + "\"";
}

std::optional<std::string> unquote(std::string_view line, std::size_t& at) {
    if (at >= line.size() || line[at] != '"') return std::nullopt;
    std::string bytes;
    for (std::size_t i = at + 1; i < line.size();) {
        const char c = line[i++];
        if (c == '"') {
            at = i;
            return bytes;
        }
        if (c != '\\') {
            // What quoted() would have escaped cannot stand for itself.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < ' ' || byte == 0x7f) return std::nullopt;
            bytes += c;
            continue;
        }
        const std::optional<char> byte = unescaped(line, i);
        if (!byte) return std::nullopt;
        bytes += *byte;
    }
    return std::nullopt;
}

}  // namespace kestrune::record
