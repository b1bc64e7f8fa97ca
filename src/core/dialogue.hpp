// SPDX-License-Identifier: MIT
// How every scene talks to the player: the game's text, whole numbers read from the answers,
// screen clears and pauses, all on the console that the program's start attaches: the system's,
// or a scripted one in tests and replays.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/game_state.hpp"
#include "platform/console.hpp"

namespace kestrune {

// Thrown by a read or a pause that finds the input ended; the game stops without saving.
struct InputEnded {};

// Thrown by a read or a pause once the output could not be written (a full disk, a closed
// stream): the player cannot see what is asked, so the game stops without saving.
struct OutputFailed {};

// Where every scene writes the game's text: pieces of text, single characters and 32-bit numbers
// in plain decimal, each handed to the attached console as it comes. The console keeps them to
// show at once when the game waits, so a long piped session costs few system calls.
class ConsoleOutput {
public:
    ConsoleOutput& operator<<(std::string_view text);
    ConsoleOutput& operator<<(const char* text) { return *this << std::string_view(text); }
    ConsoleOutput& operator<<(char character) { return *this << std::string_view(&character, 1); }
    ConsoleOutput& operator<<(std::int32_t number);

    // Shows everything written so far; false, as from then on, once the console could not.
    bool flush();
    // True while every piece has been shown or kept to be shown.
    explicit operator bool() const { return !failed_; }

    // Writes to `device` from now on, with no failure yet.
    void attach(platform::Console& device);

private:
    platform::Console* device_ = nullptr;
    bool failed_ = false;
};

// What a clear writes on a terminal that understands escape sequences; anything else gets "\f".
inline constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J\x1b[3J";

// Directs the game's dialogue to `device` until the next call: its streams, and its behaviour
// for clears and pauses as it is now.
void attach_console(platform::Console& device);

ConsoleOutput& out();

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
