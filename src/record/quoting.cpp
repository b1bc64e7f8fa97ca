// SPDX-License-Identifier: MIT
// Quoting and unquoting the text of answers, keys and the store's words.
#include "record/quoting.hpp"

#include <array>

namespace kestrune::record {

namespace {

constexpr std::string_view hex_digits = "0123456789abcdef";

// The length of the well-formed UTF-8 character of more than one byte at the start of `bytes`,
// or 0: overlong forms, surrogates and values beyond U+10FFFF are not well-formed.
std::size_t utf8_length(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        if (first == 0xe0) low = 0xa0;
        if (first == 0xed) high = 0x9f;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        if (first == 0xf0) low = 0x90;
        if (first == 0xf4) high = 0x8f;
    }
    if (length == 0 || bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return length;
}

// The escape for a byte that does not stand for itself.
std::string escaped(unsigned char byte) {
    switch (byte) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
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

std::string quoted(std::string_view bytes) {
    std::string text = "\"";
    while (!bytes.empty()) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        std::size_t taken = 1;
        if (first >= ' ' && first < 0x7f && first != '"' && first != '\\') {
            text += static_cast<char>(first);
        } else if (const std::size_t length = utf8_length(bytes); length > 0) {
            text += bytes.substr(0, length);
            taken = length;
        } else {
            text += escaped(first);
        }
        bytes.remove_prefix(taken);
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
