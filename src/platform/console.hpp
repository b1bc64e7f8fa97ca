// SPDX-License-Identifier: MIT
// The console seam: everything the game needs from the window it plays in. Each system has a
// console of its own (console_posix.cpp, console_windows.cpp, console_web.cpp), and one console
// needs no system at all (scripted_console.hpp), for tests and replays.
#pragma once

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace kestrune::platform {

// How a console behaves: what decides a screen clear and a pause.
struct ConsoleBehaviour {
    bool input_is_terminal = false;   // answers are typed on a keyboard
    bool output_is_terminal = false;  // the screens are shown in a window, not piped
    bool can_clear = false;           // the window understands the clearing escape sequence

    // A real terminal clears with escape sequences; anything else gets a form feed, so that a
    // transcript of piped output shows where each screen begins.
    bool clears_with_escapes() const { return output_is_terminal && can_clear; }
    // A pause waits for a key only on a keyboard; piped answers are never taken for keys.
    bool pauses_wait_for_key() const { return input_is_terminal; }

    friend bool operator==(const ConsoleBehaviour&, const ConsoleBehaviour&) = default;
};

class Console {
public:
    virtual ~Console() = default;

    virtual ConsoleBehaviour behaviour() const = 0;

    // Readies the console and the process before the first screen (escape-sequence processing
    // where the console needs it, signals that would end the game without a word), and puts
    // back what prepare() changed once the game is over.
    virtual void prepare() = 0;
    virtual void restore() = 0;

    // The player's answers.
    virtual std::streambuf& input() = 0;
    // Why the input could not be read (a folder given as input, an I/O error); empty while it
    // could, and when it merely ended.
    virtual std::string input_failure() const = 0;

    // The game's screens, buffered: the text is handed on when the buffer fills or is flushed,
    // so that a long piped session costs few system calls.
    virtual std::streambuf& output() = 0;
    // The system's reason why a write of output() failed (the first that did); empty while every
    // write has succeeded.
    virtual std::string output_failure() const = 0;

    // The game's messages about itself (a failed save, a lock, the end of the input), apart from
    // its screens.
    virtual std::ostream& errors() = 0;

    // Waits for exactly one key press, without echo, with the console's mode put back afterwards
    // whatever happens meanwhile. A key that sends several bytes (an arrow, a UTF-8 character) is
    // one press. Returns the bytes it sent, which a recording keeps; nothing when the input has ended.
    virtual std::optional<std::string> wait_for_key() = 0;

    // The same wait for at most `milliseconds`: nothing when no key came in that time or the input
    // has ended. A replay shown on a terminal reads the keys that pace it so.
    virtual std::optional<std::string> key_within(int milliseconds) = 0;

    // When the program ends before its first screen in a window of its own that closes with it
    // (a double-click on Windows), waits for a key so that the message can be read.
    virtual void hold_window_before_exit() = 0;
};

// The console of the system the game was built for.
Console& system_console();

}  // namespace kestrune::platform
