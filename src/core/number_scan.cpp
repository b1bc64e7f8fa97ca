// SPDX-License-Identifier: MIT
// The integer scanner behind read_number and load_game.
#include "core/number_scan.hpp"

#include <limits>

namespace kestrune {

namespace {

// Beyond this magnitude a number is out of range whatever its sign; keeps the sum from overflowing.
constexpr std::int64_t magnitude_cap = std::int64_t{1} << 32;

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

ScanResult scan_number(ByteSource& in) {
    int c = in.peek();
    while (is_space(c)) {
        in.skip();
        c = in.peek();
    }
    if (c == ByteSource::end) return {ScanStatus::end_of_input, 0};

    const bool negative = c == '-';
    if (c == '+' || c == '-') {
        in.skip();
        c = in.peek();
    }
    if (!is_digit(c)) return {ScanStatus::no_number, 0};

    std::int64_t magnitude = 0;
    while (is_digit(c)) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > magnitude_cap) magnitude = magnitude_cap;
        in.skip();
        c = in.peek();
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (value < lowest) return {ScanStatus::out_of_range, lowest};
    if (value > highest) return {ScanStatus::out_of_range, highest};
    return {ScanStatus::number, static_cast<std::int32_t>(value)};
}

void skip_rest_of_line(ByteSource& in) {
    for (int c = in.peek(); c != ByteSource::end; c = in.peek()) {
        in.skip();
        if (c == '\n') return;
    }
}

bool read_answer(ByteSource& in, std::int32_t& field) {
    const ScanResult result = scan_number(in);
    switch (result.status) {
        case ScanStatus::number:
        case ScanStatus::out_of_range:
            field = result.value;
            return true;
        case ScanStatus::no_number:
            // Drop the offending line so that one stray letter cannot fail every later read.
            skip_rest_of_line(in);
            return true;
        case ScanStatus::end_of_input:
            return false;
    }
    return false;
}

}  // namespace kestrune
