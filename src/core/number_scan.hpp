// SPDX-License-Identifier: MIT
// Reading one decimal integer from a stream: the rule shared by the player's answers and the
// save file. Whitespace is skipped, then an optional sign and digits; the first other
// character stays in the stream.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

namespace kestrune {

enum class ScanStatus {
    number,        // `value` holds the number read
    out_of_range,  // digits beyond the 32-bit range; `value` holds the nearest limit
    no_number,     // the next character cannot start a number (a lone sign is consumed)
    end_of_input,  // only whitespace was left
};

struct ScanResult {
    ScanStatus status;
    std::int32_t value;
};

// `flush_before_wait`, when given, is flushed whenever the next character is not yet buffered,
// so that everything written so far is visible before the program waits for input. Once that
// stream has failed, the scan does not wait: it stops as at the end of the input.
ScanResult scan_number(std::streambuf& in, std::ostream* flush_before_wait = nullptr);

// Drops everything up to and including the next newline.
void skip_rest_of_line(std::streambuf& in);

}  // namespace kestrune
