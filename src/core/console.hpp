// How every scene talks to the player: one output stream, whole numbers read from one input
// stream, screen clears and pauses. Attached to the real console by the program's start, and to
// string streams by tests.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "core/game_state.hpp"

namespace kestrune {

// Thrown by a read or a pause that finds the input ended; the game stops without saving.
struct InputEnded {};

struct ConsoleSettings {
    bool clear_with_escapes = false;  // a real terminal: escape sequences instead of a form feed
    bool wait_for_keys = false;       // a real keyboard: a pause waits for one key press
};

// Directs the game's dialogue to these streams until the next call.
void attach_console(std::istream& in, std::ostream& out, ConsoleSettings settings = {});

// The stream all game text is written to.
std::ostream& out();

void clear_screen();
void pause();

// Reads the next whole number into `field` (see number_scan.hpp). A read that finds no number
// keeps the field and drops the rest of that input line; a number beyond 32 bits saturates.
void read_number(std::int32_t& field);
inline void read_number() { read_number(game.choice); }

// Reports a state that play should never reach, then lets the caller carry on.
void internal_error();

}  // namespace kestrune
