// SPDX-License-Identifier: MIT
// An asciicast read back strictly, as the documentation of its version 2 describes one, so that
// a test holds the game's casts to the format rather than to the game's own writer: a header
// object on the first line, then one event a line, each line a JSON value of its own (RFC 8259).
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune::testing {

struct CastEvent {
    double time = 0;   // seconds from the start
    std::string code;  // "o" for output, "i" input, "m" a marker, "r" a resize
    std::string data;  // the text, decoded
};

struct Asciicast {
    long long width = 0;
    long long height = 0;
    std::vector<CastEvent> events;
};

// The header must hold version 2 and the terminal's width and height as integers; any other of
// its fields is one that the documentation lists, of its type. An event is [time, code, data]:
// a time that never goes back, a known code, a string. The cast, or why it is not one.
std::variant<Asciicast, std::string> read_asciicast(std::string_view text);

}  // namespace kestrune::testing
