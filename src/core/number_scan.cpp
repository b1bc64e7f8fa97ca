// SPDX-License-Identifier: MIT
// The integer scanner behind read_number and load_game.
#include "core/number_scan.hpp"

#include <limits>

namespace kestrune {

namespace {

using traits = std::char_traits<char>;

// Beyond this magnitude a number is out of range whatever its sign; keeps the sum from overflowing.
constexpr std::int64_t magnitude_cap = std::int64_t{1} << 32;

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

int peek(std::streambuf& in, std::ostream* flush_before_wait) {
    if (flush_before_wait != nullptr && in.in_avail() <= 0 && !flush_before_wait->flush()) return traits::eof();
    return in.sgetc();
}

ScanResult scan_digits(std::streambuf& in, std::ostream* flush_before_wait) {
    int c = peek(in, flush_before_wait);
    while (is_space(c)) {
        in.sbumpc();
        c = peek(in, flush_before_wait);
    }
    if (c == traits::eof()) return {ScanStatus::end_of_input, 0};

    const bool negative = c == '-';
    if (c == '+' || c == '-') {
        in.sbumpc();
        c = peek(in, flush_before_wait);
    }
    if (!is_digit(c)) return {ScanStatus::no_number, 0};

    std::int64_t magnitude = 0;
    while (is_digit(c)) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > magnitude_cap) magnitude = magnitude_cap;
        in.sbumpc();
        c = peek(in, flush_before_wait);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (value < lowest) return {ScanStatus::out_of_range, lowest};
    if (value > highest) return {ScanStatus::out_of_range, highest};
    return {ScanStatus::number, static_cast<std::int32_t>(value)};
}

}  // namespace

ScanResult scan_number(std::streambuf& in, std::ostream* flush_before_wait) {
    try {
        return scan_digits(in, flush_before_wait);
    } catch (const std::ios_base::failure&) {
        // A stream that cannot be read (a directory, a device error) has nothing more to give.
        return {ScanStatus::end_of_input, 0};
    }
}

void skip_rest_of_line(std::streambuf& in) {
    try {
        for (int c = in.sbumpc(); c != '\n' && c != traits::eof(); c = in.sbumpc()) {
        }
    } catch (const std::ios_base::failure&) {
        // Nothing more can be read; the next scan reports the end of the input.
    }
}

}  // namespace kestrune
