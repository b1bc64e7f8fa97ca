// SPDX-License-Identifier: MIT
#include "support/pseudo_terminal.hpp"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/run_binary.hpp"

namespace kestrune::testing {

PseudoTerminalGame::PseudoTerminalGame(const std::string& directory, const std::string& term, int ignored_signal,
                                       Started started) {
    int terminal = -1;
    // master_ is the side the test reads and writes; `terminal` becomes the game's controlling
    // terminal.
    if (openpty(&master_, &terminal, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    // The device's name lets stty open the same terminal later to read its settings.
    terminal_name_ = ttyname(terminal);
    // Taken before the game exists, so that nothing the game does can touch it.
    settings_before_ = settings_now();
    child_ = fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
        close(master_);
        // login_tty starts a new session, makes the terminal its controlling terminal and standard
        // input, output and error; 127 is the status a shell gives for a command it could not run.
        if (login_tty(terminal) != 0) _exit(127);
        // An ignored signal stays ignored across exec, so the game starts with it ignored.
        if (ignored_signal != 0) std::signal(ignored_signal, SIG_IGN);
        if (chdir(directory.c_str()) != 0) _exit(127);
        setenv("TERM", term.c_str(), 1);
        const std::string binary = game_binary();
        if (started == Started::from_shell) {
            // The test types "$KESTRUNE" at the prompt to start the game; with ENV unset, the
            // interactive dash reads no startup file.
            setenv("KESTRUNE", binary.c_str(), 1);
            setenv("PS1", "shell> ", 1);
            unsetenv("ENV");
            execlp("dash", "dash", "-i", static_cast<char*>(nullptr));
        } else {
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        }
        // Reached only when exec fails.
        _exit(127);
    }
    // The parent drops its copy of the terminal side, so only the child holds it open.
    close(terminal);
}

PseudoTerminalGame::~PseudoTerminalGame() {
    if (child_ > 0) {
        // A game still running when the test ends is killed and reaped, so none is left behind.
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

bool PseudoTerminalGame::read_until(const std::string& text, std::chrono::milliseconds limit) {
    // Searches from the start of all output, so text already read counts.
    return read_until_from(0, text, limit);
}

bool PseudoTerminalGame::read_until_next(const std::string& text, std::chrono::milliseconds limit) {
    return read_until_from(output_.size(), text, limit);
}

bool PseudoTerminalGame::read_until_from(std::size_t from, const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A match that begins before `from` does not count.
    while (output_.find(text, from) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{master_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, and the deadline check then ends the
        // wait.
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        // Once the terminal reports no more data, no more will come, so the output gathered so far
        // decides.
        if (n <= 0) return output_.find(text, from) != std::string::npos;
        output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

void PseudoTerminalGame::type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("cannot type on the pseudo-terminal");
}

void PseudoTerminalGame::send_signal(int signal_number) { kill(child_, signal_number); }

void PseudoTerminalGame::hang_up() {
    close(master_);
    master_ = -1;
}

termios PseudoTerminalGame::mode() const {
    termios current{};
    tcgetattr(master_, &current);
    return current;
}

std::string PseudoTerminalGame::settings_now() const {
    // stty -g prints the whole mode in a form it can read back, so two readings compare as
    // strings.
    const std::string command = "stty -g -F " + terminal_name_;
    FILE* stty = popen(command.c_str(), "r");
    if (stty == nullptr) throw std::runtime_error("cannot run stty");
    std::string settings;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stty) != nullptr) settings += buffer;
    // A failing stty or an empty answer throws rather than returning a string that would differ
    // from a good reading.
    if (pclose(stty) != 0 || settings.empty()) throw std::runtime_error("stty cannot read " + terminal_name_);
    return settings;
}

int PseudoTerminalGame::wait_for_exit() {
    int raw = 0;
    // Keep draining the terminal so that a game writing its last screen never blocks.
    while (waitpid(child_, &raw, WNOHANG) == 0) read_until("\x01never\x01", std::chrono::milliseconds(50));
    // The child is reaped, so the destructor must not kill or wait for it.
    child_ = -1;
    // A game ended by SIGHUP (1) gives 129, as a shell reports it.
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace kestrune::testing
