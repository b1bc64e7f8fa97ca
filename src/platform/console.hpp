// SPDX-License-Identifier: MIT
// The console seam: everything the game needs from the window it plays in. Each system has a
// console of its own (console_posix.cpp, console_windows.cpp, console_web.cpp), and one console
// needs no system at all (scripted_console.hpp), for tests and replays.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

    // Waits for the player's next answers and copies up to `capacity` bytes of them into `buffer`:
    // what is there, as a terminal hands over a typed line and a pipe a block. 0 once the input
    // has ended or cannot be read; input_failure() tells which. A keyboard's console hands over
    // one line per read, never more: the key that a later pause waits for (wait_for_key) would
    // otherwise be in the game's buffer of answers already, where the pause never sees it.
    virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
    // Why the input could not be read (a folder given as input, an I/O error); empty while it
    // could, and when it merely ended.
    virtual std::string input_failure() const = 0;

    // Shows the game's text. The console may hold it back until flush(), so that a long piped
    // session costs few system calls. False once the text could not be shown: the first failure
    // is kept (output_failure() says why), and every later write and flush fails too.
    virtual bool write(std::string_view text) = 0;
    virtual bool flush() = 0;
    // The system's reason why the output failed (the first failure); empty while it has not.
    virtual std::string output_failure() const = 0;

    // Shows a message of the game about itself (a failed save, a lock, the end of the input) at
    // once, apart from its screens.
    virtual void report(std::string_view message) = 0;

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
