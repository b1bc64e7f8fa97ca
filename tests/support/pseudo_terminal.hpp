// SPDX-License-Identifier: MIT
// Runs the built game on a pseudo-terminal, as in a terminal window, to check what only a
// real terminal shows: the clearing sequence, single key presses, the terminal's mode, and
// job control from a shell.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>

namespace kestrune::testing {

// What the terminal runs: the game itself, or an interactive shell with job control (dash, its
// prompt "shell> ") in which the test types the command that starts the game, "$KESTRUNE".
enum class Started { game, from_shell };

class PseudoTerminalGame {
public:
    // Starts the game in `directory` with TERM set to `term`; `ignored_signal`, when not 0, is
    // ignored by the game from its start, as under nohup.
    PseudoTerminalGame(const std::string& directory, const std::string& term = "xterm", int ignored_signal = 0,
                       Started started = Started::game);
    ~PseudoTerminalGame();
    PseudoTerminalGame(const PseudoTerminalGame&) = delete;
    PseudoTerminalGame& operator=(const PseudoTerminalGame&) = delete;

    // Reads the screen output until it contains `text`; false if that takes longer than `limit`.
    bool read_until(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // The same, for `text` written after this call: a shell prompt shown once more, say.
    bool read_until_next(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5));
    const std::string& output() const { return output_; }

    void type(const std::string& keys);
    void send_signal(int signal_number);
    // Closes the terminal, as closing its window does: the game gets SIGHUP, and its reads fail.
    void hang_up();

    // The terminal's current mode, as the game left it.
    termios mode() const;

    // The whole terminal mode as `stty -g` prints it: before the game started, and now.
    const std::string& settings_before() const { return settings_before_; }
    std::string settings_now() const;

    // Waits for the game (or the shell) to end; its exit status, or 128 + the signal that ended it.
    int wait_for_exit();

private:
    bool read_until_from(std::size_t from, const std::string& text, std::chrono::milliseconds limit);

    int master_ = -1;
    pid_t child_ = -1;
    std::string terminal_name_;
    std::string settings_before_;
    std::string output_;
};

}  // namespace kestrune::testing
