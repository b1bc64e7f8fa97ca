// SPDX-License-Identifier: MIT
// The POSIX terminal behind platform.hpp: is a stream a terminal, where the answers come from,
// and single key reads in the terminal's own mode, restored whatever signal comes meanwhile.
#include "platform/platform.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>

namespace kestrune::platform {

namespace {

struct termios saved_mode;  // the terminal's mode before the key wait, put back after it
struct termios key_mode;    // single keys without echo, for the key wait

// Puts the terminal back and lets the signal act as it would have: end the program, or stop it
// (Ctrl-Z). The signal is blocked inside its handler, so it arrives as soon as the handler returns.
extern "C" void restore_and_reraise(int signal_number) {
    const int error = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    errno = error;
}

// The signals whose default action would leave the terminal in single-key mode.
constexpr int restoring_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};

struct sigaction restoring;                // the handler above, for every signal that was not ignored
volatile std::sig_atomic_t stop_restores;  // SIGTSTP was not ignored, so Ctrl-Z gets that handler

// The program continues after a stop: single keys again, and the next Ctrl-Z is handled as the
// first was (restore_and_reraise left SIGTSTP at its default action).
extern "C" void resume_key_wait(int /*signal_number*/) {
    const int error = errno;
    if (stop_restores) sigaction(SIGTSTP, &restoring, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
    errno = error;
}

// How many more bytes the key that began with `first` sends: the rest of a UTF-8 character, or
// for an escape (arrow and function keys) a sequence of unknown length.
std::size_t bytes_after(unsigned char first) {
    if (first == 0x1b) return SIZE_MAX;
    if (first >= 0xc2 && first <= 0xdf) return 1;
    if (first >= 0xe0 && first <= 0xef) return 2;
    if (first >= 0xf0 && first <= 0xf4) return 3;
    return 0;
}

// Drops up to `count` bytes that follow within a tenth of a second each: the rest of one key,
// which must not reach the next number prompt. A byte that never comes ends the wait.
void drop_rest_of_key(std::size_t count) {
    if (count == 0) return;
    struct termios timed = key_mode;
    timed.c_cc[VMIN] = 0;
    timed.c_cc[VTIME] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &timed);
    unsigned char rest[16];
    while (count > 0) {
        const ssize_t n = read(STDIN_FILENO, rest, std::min(count, sizeof rest));
        if (n <= 0) return;
        count -= static_cast<std::size_t>(n);
    }
}

}  // namespace

// std::cin's buffer as the program's start left it (unsynchronised with stdio).
std::streambuf& standard_input() { return *std::cin.rdbuf(); }

bool stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }
bool stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool terminal_can_clear() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

void prepare_console() {}

bool wait_for_key() {
    if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) {
        unsigned char byte = 0;
        return read(STDIN_FILENO, &byte, 1) == 1;
    }
    key_mode = saved_mode;
    key_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    key_mode.c_cc[VMIN] = 1;
    key_mode.c_cc[VTIME] = 0;

    restoring = {};
    restoring.sa_handler = restore_and_reraise;
    sigemptyset(&restoring.sa_mask);
    struct sigaction resuming {};
    resuming.sa_handler = resume_key_wait;
    sigemptyset(&resuming.sa_mask);
    // A signal that was ignored (as under nohup) stays ignored: only those whose default action
    // would end or stop the program get the handler that restores the terminal first.
    struct sigaction previous[std::size(restoring_signals)];
    struct sigaction previous_resume {};
    for (std::size_t i = 0; i < std::size(restoring_signals); ++i) {
        sigaction(restoring_signals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN) sigaction(restoring_signals[i], &restoring, nullptr);
        if (restoring_signals[i] == SIGTSTP) stop_restores = previous[i].sa_handler != SIG_IGN;
    }
    sigaction(SIGCONT, &resuming, &previous_resume);
    tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);

    unsigned char key = 0;
    ssize_t n = 0;
    do {
        n = read(STDIN_FILENO, &key, 1);
    } while (n < 0 && errno == EINTR);
    if (n == 1) drop_rest_of_key(bytes_after(key));

    // The handlers go before the terminal is put back, with the signals held meanwhile: a stop
    // and continue in between would otherwise leave single-key mode on for good.
    sigset_t held;
    sigset_t unheld;
    sigemptyset(&held);
    for (const int signal_number : restoring_signals) sigaddset(&held, signal_number);
    sigaddset(&held, SIGCONT);
    sigprocmask(SIG_BLOCK, &held, &unheld);
    for (std::size_t i = 0; i < std::size(restoring_signals); ++i)
        sigaction(restoring_signals[i], &previous[i], nullptr);
    sigaction(SIGCONT, &previous_resume, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    sigprocmask(SIG_SETMASK, &unheld, nullptr);
    return n == 1;
}

}  // namespace kestrune::platform
