// SPDX-License-Identifier: MIT
// Runs the built game on a pseudo-terminal, as in a terminal window, to check what only a
// real terminal shows: the clearing sequence, single key presses and the terminal's mode.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>

namespace kestrune::testing {

class PseudoTerminalGame {
public:
    // Starts the game in `directory` with TERM set to `term`; `ignored_signal`, when not 0, is
    // ignored by the game from its start, as under nohup.
    PseudoTerminalGame(const std::string& directory, const std::string& term = "xterm", int ignored_signal = 0);
    ~PseudoTerminalGame();
    PseudoTerminalGame(const PseudoTerminalGame&) = delete;
    PseudoTerminalGame& operator=(const PseudoTerminalGame&) = delete;

    // Reads the screen output until it contains `text`; false if that takes longer than `limit`.
    bool read_until(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5));
    const std::string& output() const { return output_; }

    void type(const std::string& keys);
    void send_signal(int signal_number);

    // The terminal's current mode, as the game left it.
    termios mode() const;

    // The whole terminal mode as `stty -g` prints it: before the game started, and now.
    const std::string& settings_before() const { return settings_before_; }
    std::string settings_now() const;

    // Waits for the game to end; its exit status, or 128 + the signal that ended it.
    int wait_for_exit();

private:
    int master_ = -1;
    pid_t child_ = -1;
    std::string terminal_name_;
    std::string settings_before_;
    std::string output_;
};

}  // namespace kestrune::testing
