// SPDX-License-Identifier: MIT
// How every scene talks to the player: one output stream, whole numbers read from one input
// stream, screen clears and pauses, all on the console that the program's start attaches: the
// system's, or a scripted one in tests and replays.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "core/game_state.hpp"
#include "platform/console.hpp"

namespace kestrune {

// Thrown by a read or a pause that finds the input ended; the game stops without saving.
struct InputEnded {};

// Thrown by a read or a pause once the output could not be written (a full disk, a closed
// stream): the player cannot see what is asked, so the game stops without saving.
struct OutputFailed {};

// The stream all game text is written to: a std::ostream on the buffer of the attached stream.
// Screens are built from many short pieces, and the standard inserters' checks on every piece
// cost more than copying it, so the pieces screens are made of (text, single characters and
// 32-bit numbers) go straight to the buffer; anything else takes the standard route.
class ConsoleStream : public std::ostream {
public:
    ConsoleStream() : std::ostream(nullptr) {}
    ConsoleStream& put_text(const char* text, std::size_t size);
    ConsoleStream& put_number(std::int32_t number);
};

// Only these exact types take the direct route; a template never converts its argument, so every
// other type still finds the standard inserter without ambiguity. A string literal decays to
// `const char*` because that parameter is taken by value.
template <std::same_as<const char*> Text>
ConsoleStream& operator<<(ConsoleStream& stream, Text text) {
    return stream.put_text(text, std::char_traits<char>::length(text));
}

template <typename T>
concept ConsoleString = std::same_as<T, std::string_view> || std::same_as<T, std::string>;

template <ConsoleString Text>
ConsoleStream& operator<<(ConsoleStream& stream, const Text& text) {
    return stream.put_text(text.data(), text.size());
}

template <std::same_as<char> Character>
ConsoleStream& operator<<(ConsoleStream& stream, Character character) {
    return stream.put_text(&character, 1);
}

template <std::same_as<std::int32_t> Number>
ConsoleStream& operator<<(ConsoleStream& stream, Number number) {
    return stream.put_number(number);
}

// What a clear writes on a terminal that understands escape sequences; anything else gets "\f".
inline constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J\x1b[3J";

// Directs the game's dialogue to `device` until the next call: its streams, and its behaviour
// for clears and pauses as it is now.
void attach_console(platform::Console& device);

ConsoleStream& out();

void clear_screen();
void pause();

// Makes everything written so far visible; throws OutputFailed when it cannot be written.
void show_output();

// Reads the next whole number into `field` (see number_scan.hpp). A read that finds no number
// keeps the field and drops the rest of that input line; a number beyond 32 bits saturates.
void read_number(std::int32_t& field);
inline void read_number() { read_number(game.choice); }

// Reports a state that play should never reach, then lets the caller carry on.
void internal_error();

}  // namespace kestrune
