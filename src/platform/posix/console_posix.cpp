// SPDX-License-Identifier: MIT
// The POSIX terminal and standard streams: is a stream a terminal, the answers read and the
// output written in large blocks, waiting for a stream that is not ready (another program sharing
// the terminal may leave it non-blocking: the flag belongs to the open stream, so the game never
// clears it), and single key reads in the terminal's own mode, restored whatever signal comes
// meanwhile.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/buffered_output.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"
#include "platform/posix/system_calls.hpp"

namespace kestrune::platform {

using detail::system_calls;

namespace {

// Waits until `fd` is ready for `events` (POLLIN or POLLOUT), or for at most `milliseconds`
// (-1: for as long as it takes); false when the time ran out or poll failed.
bool wait_until_ready(int fd, short events, int milliseconds) {
    pollfd ready{fd, events, 0};
    int result = 0;
    do {
        result = poll(&ready, 1, milliseconds);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

// Reads what is there, up to `size` bytes; waits while the stream is not ready. 0 at the end of
// the input, -1 on an error.
ssize_t read_when_ready(int fd, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = system_calls.read(fd, buffer, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_until_ready(fd, POLLIN, -1)) return -1;
    }
}

// Writes all of `size` bytes to descriptor 1, waiting while it is not ready; 0, or the error.
int write_standard_output(void* /*context*/, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = system_calls.write(STDOUT_FILENO, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n == 0) {
            return EIO;  // a write that takes nothing sets no error of its own
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait_until_ready(STDOUT_FILENO, POLLOUT, -1)) return errno;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// The single-key wait. The handlers that put the terminal back live as plain functions, since a
// signal handler takes no context: these are what they need.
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
    if (stop_restores != 0) sigaction(SIGTSTP, &restoring, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
    errno = error;
}

// False when the game's process group is orphaned, as when the game leads its own session
// (started by exec from a login shell, by a terminal window, or by setsid): the kernel then
// discards the stop that Ctrl-Z asks for, so the key wait must not prepare for one.
bool stop_is_possible() {
    const pid_t parent = getppid();
    return getsid(parent) == getsid(0) && getpgid(parent) != getpgrp();
}

// The signal actions that the key wait replaced, to be put back after it.
struct PreviousActions {
    struct sigaction of[std::size(restoring_signals)];
    struct sigaction of_continue;
};

// Gives every signal whose default action would end or stop the program the handler that puts
// the terminal back first. A signal that was ignored (as under nohup) stays ignored, and a stop
// that the kernel would discard gets none, so single keys stay on through Ctrl-Z.
PreviousActions install_restoring_handlers() {
    restoring = {};
    restoring.sa_handler = restore_and_reraise;
    sigemptyset(&restoring.sa_mask);
    struct sigaction resuming {};
    resuming.sa_handler = resume_key_wait;
    sigemptyset(&resuming.sa_mask);
    const bool stops = stop_is_possible();
    PreviousActions previous{};
    for (std::size_t i = 0; i < std::size(restoring_signals); ++i) {
        sigaction(restoring_signals[i], nullptr, &previous.of[i]);
        const bool is_stop = restoring_signals[i] == SIGTSTP;
        const bool restores = previous.of[i].sa_handler != SIG_IGN && (!is_stop || stops);
        if (restores) sigaction(restoring_signals[i], &restoring, nullptr);
        if (is_stop) stop_restores = restores ? 1 : 0;
    }
    sigaction(SIGCONT, &resuming, &previous.of_continue);
    return previous;
}

// The handlers go before the terminal is put back, with the signals held meanwhile: a stop and
// continue in between would otherwise leave single-key mode on for good.
void put_back(const PreviousActions& previous) {
    sigset_t held;
    sigset_t unheld;
    sigemptyset(&held);
    for (const int signal_number : restoring_signals) sigaddset(&held, signal_number);
    sigaddset(&held, SIGCONT);
    sigprocmask(SIG_BLOCK, &held, &unheld);
    for (std::size_t i = 0; i < std::size(restoring_signals); ++i)
        sigaction(restoring_signals[i], &previous.of[i], nullptr);
    sigaction(SIGCONT, &previous.of_continue, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    sigprocmask(SIG_SETMASK, &unheld, nullptr);
}

// Takes up to `count` bytes that follow within a tenth of a second each: the rest of one key,
// which must not reach the next number prompt. A byte that never comes ends the wait. The wait
// is poll's, not the terminal's timer, which a non-blocking stream would not honour.
void take_rest_of_key(std::string& key, std::size_t count) {
    char rest[16];
    while (count > 0 && wait_until_ready(STDIN_FILENO, POLLIN, 100)) {
        const ssize_t n = read_when_ready(STDIN_FILENO, rest, std::min(count, sizeof rest));
        if (n <= 0) return;
        key.append(rest, static_cast<std::size_t>(n));
        count -= static_cast<std::size_t>(n);
    }
}

// The first byte that comes within `milliseconds` (-1: no limit), or nothing.
std::optional<std::string> first_byte_within(int milliseconds) {
    char first = 0;
    if (milliseconds >= 0 && !wait_until_ready(STDIN_FILENO, POLLIN, milliseconds)) return std::nullopt;
    if (read_when_ready(STDIN_FILENO, &first, 1) != 1) return std::nullopt;
    return std::string(1, first);
}

// One key: its first byte and whatever else the same press sent.
std::optional<std::string> read_one_key(int milliseconds) {
    std::optional<std::string> key = first_byte_within(milliseconds);
    if (key) take_rest_of_key(*key, bytes_after(static_cast<unsigned char>((*key)[0])));
    return key;
}

class PosixConsole final : public BufferedConsole {
public:
    PosixConsole() : BufferedConsole(write_standard_output) {}

    ConsoleBehaviour behaviour() const override {
        const char* term = std::getenv("TERM");
        return {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1,
                term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0};
    }

    // A file-size limit would end the program with SIGXFSZ in the middle of writing its save;
    // ignored, it makes the write fail with EFBIG, which the save reports as it reports a full disk.
    // A closed output pipe would end it with SIGPIPE, without a word or a save; ignored, the write
    // fails with EPIPE, and the game ends as one whose output failed.
    void prepare() override {
        std::signal(SIGXFSZ, SIG_IGN);
        previous_pipe_action_ = std::signal(SIGPIPE, SIG_IGN);
    }
    void restore() override {
        if (previous_pipe_action_ != SIG_ERR) std::signal(SIGPIPE, previous_pipe_action_);
    }

    // The answers are read from descriptor 0 in blocks as large as what is there.
    std::size_t read(char* buffer, std::size_t capacity) override {
        const ssize_t n = read_when_ready(STDIN_FILENO, buffer, capacity);
        if (n < 0) note_input_error(errno);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    std::optional<std::string> wait_for_key() override { return key_in_key_mode(-1); }
    std::optional<std::string> key_within(int milliseconds) override { return key_in_key_mode(milliseconds); }

    void hold_window_before_exit() override {}

private:
    static std::optional<std::string> key_in_key_mode(int milliseconds) {
        // Input that is no terminal after all (it was redirected meanwhile): any byte is a key.
        if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) return first_byte_within(milliseconds);
        key_mode = saved_mode;
        key_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        key_mode.c_cc[VMIN] = 1;
        key_mode.c_cc[VTIME] = 0;
        const PreviousActions previous = install_restoring_handlers();
        tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
        std::optional<std::string> key = read_one_key(milliseconds);
        put_back(previous);
        return key;
    }

    void (*previous_pipe_action_)(int) = SIG_ERR;  // SIGPIPE's action before prepare()
};

}  // namespace

Console& system_console() {
    static PosixConsole console;
    return console;
}

}  // namespace kestrune::platform
