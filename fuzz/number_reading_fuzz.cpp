// SPDX-License-Identifier: MIT
// Fuzzes the reading of the player's answers (read_number reads each through read_answer) on
// arbitrary bytes. Each read must take exactly what the rule says and nothing past it: whitespace,
// a sign and digits, or on a read that finds no number the rest of that line, keeping the field;
// numbers beyond 32 bits saturate.
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/number_scan.hpp"
#include "fuzz_support.hpp"

namespace kestrune::fuzzing {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct Expected {
    bool ends = false;       // only whitespace is left: the read ends the game
    std::int32_t field = 0;  // the field after the read
    std::size_t next = 0;    // where the next read starts
};

// The rule, worked out on the bytes themselves; the value comes from std::from_chars.
Expected expected_read(std::string_view bytes, std::size_t at, std::int32_t field) {
    while (at < bytes.size() && is_space(bytes[at])) ++at;
    if (at == bytes.size()) return {true, field, at};
    const std::size_t start = at;
    const bool negative = bytes[at] == '-';
    if (bytes[at] == '+' || bytes[at] == '-') ++at;
    const std::size_t digits = at;
    while (at < bytes.size() && is_digit(bytes[at])) ++at;
    if (at == digits) {
        // No number: the rest of the line goes, its newline included.
        const std::size_t newline = bytes.find('\n', digits);
        return {false, field, newline == std::string_view::npos ? bytes.size() : newline + 1};
    }
    std::int32_t value = 0;
    const char* first = bytes.data() + (negative ? start : digits);
    const auto [end, error] = std::from_chars(first, bytes.data() + at, value);
    if (error == std::errc::result_out_of_range)
        value = negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    else if (error != std::errc{} || end != bytes.data() + at)
        fail("the reference reader could not read " + std::string(first, bytes.data() + at));
    return {false, value, at};
}

}  // namespace
}  // namespace kestrune::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrune;
    using namespace kestrune::fuzzing;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks how the bytes arrive: all at once, or in pieces of 1 to 8.
    const std::size_t chunk = size == 0 ? 1 : data[0] >= 128 ? size : 1 + data[0] % 8u;
    ChunkedInput buffer(bytes, chunk);

    std::int32_t field = 12345;
    std::size_t at = 0;
    for (;;) {
        const Expected expected = expected_read(bytes, at, field);
        const bool ended = !read_answer(buffer, field);
        if (ended != expected.ends) fail(ended ? "the input ended too early" : "a read past the end succeeded");
        if (field != expected.field)
            fail("read " + std::to_string(field) + " where " + std::to_string(expected.field) + " was due");
        if (buffer.consumed() != expected.next)
            fail("took " + std::to_string(buffer.consumed()) + " bytes where " + std::to_string(expected.next) +
                 " were due");
        if (ended) return 0;
        at = expected.next;
    }
}
