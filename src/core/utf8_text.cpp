// SPDX-License-Identifier: MIT
// Decoding UTF-8, and the columns of a terminal. The tables hold the ranges of Unicode's East Asian
// Width (wide and full-width) and of its combining and invisible marks that a terminal gives no
// column, as wcwidth() does, without the locale that wcwidth() needs.
#include "core/utf8_text.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kestrune {

namespace {

using Range = std::pair<char32_t, char32_t>;

// Sorted by start and not overlapping, which the binary search in `in` depends on; the array's
// size must match the count of ranges, since any slot left over becomes {0, 0} at the end and
// breaks that order.
constexpr std::array<Range, 44> no_width{{
    {0x0300, 0x036f},   {0x0483, 0x0489},   {0x0591, 0x05bd},   {0x05bf, 0x05bf},   {0x05c1, 0x05c2},
    {0x05c4, 0x05c5},   {0x05c7, 0x05c7},   {0x0610, 0x061a},   {0x064b, 0x065f},   {0x0670, 0x0670},
    {0x06d6, 0x06dc},   {0x06df, 0x06e4},   {0x06e7, 0x06e8},   {0x06ea, 0x06ed},   {0x0711, 0x0711},
    {0x0730, 0x074a},   {0x07a6, 0x07b0},   {0x0900, 0x0902},   {0x093c, 0x093c},   {0x0941, 0x0948},
    {0x094d, 0x094d},   {0x0951, 0x0957},   {0x0962, 0x0963},   {0x0e31, 0x0e31},   {0x0e34, 0x0e3a},
    {0x0e47, 0x0e4e},   {0x1160, 0x11ff},   {0x1ab0, 0x1aff},   {0x1dc0, 0x1dff},   {0x200b, 0x200f},
    {0x2028, 0x202e},   {0x2060, 0x2064},   {0x2066, 0x206f},   {0x20d0, 0x20ff},   {0x302a, 0x302d},
    {0x3099, 0x309a},   {0xfe00, 0xfe0f},   {0xfe20, 0xfe2f},   {0xfeff, 0xfeff},   {0x1d167, 0x1d169},
    {0x1d173, 0x1d182}, {0x1d185, 0x1d18b}, {0x1d1aa, 0x1d1ad}, {0xe0000, 0xe01ef},
}};

// Kept in the same sorted, non-overlapping order; it is consulted only after no_width, so a code
// point in both tables counts as zero columns.
constexpr std::array<Range, 71> wide{{
    {0x1100, 0x115f},   {0x231a, 0x231b},   {0x2329, 0x232a},   {0x23e9, 0x23ec},   {0x23f0, 0x23f0},
    {0x23f3, 0x23f3},   {0x25fd, 0x25fe},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267f, 0x267f},
    {0x2693, 0x2693},   {0x26a1, 0x26a1},   {0x26aa, 0x26ab},   {0x26bd, 0x26be},   {0x26c4, 0x26c5},
    {0x26ce, 0x26ce},   {0x26d4, 0x26d4},   {0x26ea, 0x26ea},   {0x26f2, 0x26f3},   {0x26f5, 0x26f5},
    {0x26fa, 0x26fa},   {0x26fd, 0x26fd},   {0x2705, 0x2705},   {0x270a, 0x270b},   {0x2728, 0x2728},
    {0x274c, 0x274c},   {0x274e, 0x274e},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27b0, 0x27b0},   {0x27bf, 0x27bf},   {0x2b1b, 0x2b1c},   {0x2b50, 0x2b50},   {0x2b55, 0x2b55},
    {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},   {0x4e00, 0x9fff},   {0xa000, 0xa4cf},
    {0xa960, 0xa97f},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},   {0xfe10, 0xfe19},   {0xfe30, 0xfe6f},
    {0xff00, 0xff60},   {0xffe0, 0xffe6},   {0x16fe0, 0x16fe4}, {0x17000, 0x18cff}, {0x1b000, 0x1b2ff},
    {0x1f004, 0x1f004}, {0x1f0cf, 0x1f0cf}, {0x1f18e, 0x1f18e}, {0x1f191, 0x1f19a}, {0x1f200, 0x1f251},
    {0x1f300, 0x1f320}, {0x1f32d, 0x1f335}, {0x1f337, 0x1f37c}, {0x1f37e, 0x1f393}, {0x1f3a0, 0x1f3ca},
    {0x1f3cf, 0x1f3d3}, {0x1f3e0, 0x1f3f0}, {0x1f3f4, 0x1f3f4}, {0x1f3f8, 0x1f43e}, {0x1f440, 0x1f64f},
    {0x1f680, 0x1f6ff}, {0x1f7e0, 0x1f7eb}, {0x1f90c, 0x1f9ff}, {0x1fa70, 0x1faff}, {0x20000, 0x2fffd},
    {0x30000, 0x3fffd},
}};

template <std::size_t size>
bool in(const std::array<Range, size>& ranges, char32_t code) {
    // upper_bound finds the first range that starts above `code`, so the range just before it is
    // the only one that can hold it. For 0x0301 that is {0x0300, 0x036f}.
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), code,
                                        [](char32_t value, const Range& range) { return value < range.first; });
    // When every range starts above `code` (for example 0x0200), `after` is begin and there is
    // nothing to check.
    return after != ranges.begin() && code <= std::prev(after)->second;
}

}  // namespace

// For C3 A9, 0xC3 gives length 2 and code 0x03, and the loop makes (0x03 << 6) | 0x29 = 0xE9. Lead
// bytes 0x80 to 0xC1 and 0xF5 to 0xFF leave length 0 and are refused.
Utf8Character first_character(std::string_view bytes) {
    if (bytes.empty()) return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) return {first, 1};
    std::size_t length = 0;
    // 0xE0 needs a second byte of at least 0xA0, and 0xF0 one of at least 0x90, because anything
    // lower would encode a value that a shorter form already covers.
    unsigned char low = 0x80;  // the range of the second byte, narrower where a form would be overlong
    unsigned char high = 0xbf;
    char32_t code = 0;
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
        code = first & 0x1fu;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        code = first & 0x0fu;
        if (first == 0xe0) low = 0xa0;
        if (first == 0xed) high = 0x9f;  // no surrogates
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        code = first & 0x07u;
        if (first == 0xf0) low = 0x90;
        if (first == 0xf4) high = 0x8f;  // nothing beyond U+10FFFF
    }
    // The size test comes first, so byte(1) is read only when it exists.
    if (length == 0 || bytes.size() < length || byte(1) < low || byte(1) > high) return {};
    // Byte 1 is checked again here against the wider range it already passed, and bytes 2 and 3
    // are checked for the first time.
    for (std::size_t i = 1; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return {};
        code = (code << 6) | (byte(i) & 0x3fu);
    }
    return {code, length};
}

bool is_printable(char32_t code) {
    // Rejects C0, DEL and C1, which first_columns then counts as zero columns, not one.
    if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) return false;
    return code != 0x061c && code != 0x200e && code != 0x200f && !(code >= 0x2028 && code <= 0x202e) &&
           !(code >= 0x2066 && code <= 0x2069);
}

std::size_t character_columns(char32_t code) {
    // No printability test happens here; first_columns makes that test before it calls this.
    if (in(no_width, code)) return 0;
    return in(wide, code) ? 2 : 1;
}

namespace {

// The columns and the bytes of the first character of `line` (a byte that is not UTF-8: one).
std::pair<std::size_t, std::size_t> first_columns(std::string_view line) {
    const Utf8Character character = first_character(line);
    // A malformed byte counts as one column and one byte, so the caller always moves forward and
    // starts reading again at the next byte.
    if (character.length == 0) return {1, 1};
    return {is_printable(character.code) ? character_columns(character.code) : 0, character.length};
}

}  // namespace

// "e" followed by CC 81 (U+0301) decodes to 1 + 0 = 1 column.
std::size_t display_columns(std::string_view line) {
    std::size_t columns = 0;
    while (!line.empty()) {
        const auto [width, length] = first_columns(line);
        columns += width;
        line.remove_prefix(length);
    }
    return columns;
}

// Stops at the first character that would go past `room`, so the cut never falls inside a
// character; zero-width marks that come right after the last character that fits are kept, because
// 0 added never exceeds room. For two wide characters and room 3, this returns only the first.
std::string_view start_within(std::string_view line, std::size_t room) {
    std::size_t columns = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto [width, length] = first_columns(line.substr(at));
        if (columns + width > room) break;
        columns += width;
        at += length;
    }
    // A view into the storage of `line`, valid only while that storage lives.
    return line.substr(0, at);
}

}  // namespace kestrune
