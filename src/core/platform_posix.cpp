// SPDX-License-Identifier: MIT
// The POSIX terminal and file calls behind platform.hpp: terminal modes and single key reads,
// and the durable replacement of the save with fsync and rename.
#include "core/platform.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "core/platform_failure.hpp"

namespace kestrune::platform {

using detail::failure;
using detail::injected;

namespace {

struct termios saved_mode;

// Puts the terminal back and lets the signal end the program as it would have.
extern "C" void restore_and_reraise(int signal_number) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

constexpr int interrupting_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

std::string directory_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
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
    struct sigaction restoring {};
    restoring.sa_handler = restore_and_reraise;
    sigemptyset(&restoring.sa_mask);
    // A signal that was ignored (as under nohup) stays ignored: only those that would end the
    // program get the handler that restores the terminal first.
    struct sigaction previous[std::size(interrupting_signals)];
    for (std::size_t i = 0; i < std::size(interrupting_signals); ++i) {
        sigaction(interrupting_signals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN) sigaction(interrupting_signals[i], &restoring, nullptr);
    }

    struct termios raw = saved_mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    unsigned char key = 0;
    ssize_t n = 0;
    do {
        n = read(STDIN_FILENO, &key, 1);
    } while (n < 0 && errno == EINTR);
    if (n == 1 && key == 0x1b) {
        // An arrow or function key sends a short escape sequence: swallow the rest of it
        // so that it does not reach the next number prompt.
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        unsigned char rest[16];
        while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
        }
    }

    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    for (std::size_t i = 0; i < std::size(interrupting_signals); ++i)
        sigaction(interrupting_signals[i], &previous[i], nullptr);
    return n == 1;
}

std::optional<std::string> replace_file(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".tmp";
    if (injected(ReplaceStep::create)) return failure("cannot create a temporary file", errno);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return failure("cannot create a temporary file", errno);
    auto abandon = [&](const char* what) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        return failure(what, error);
    };
    std::size_t written = 0;
    while (written < contents.size()) {
        if (injected(ReplaceStep::write)) return abandon("cannot write");
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon("cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (injected(ReplaceStep::sync) || fsync(fd) != 0) return abandon("cannot flush to disk");
    if (injected(ReplaceStep::close) || close(fd) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return failure("cannot close", error);
    }
    if (injected(ReplaceStep::rename) || rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return failure("cannot replace the old file", error);
    }
    // Make the rename itself durable. The new file is already in place, so a directory that
    // cannot be synced (some file systems refuse) does not turn the save into a failure.
    const int directory = open(directory_of(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return std::nullopt;
}

}  // namespace kestrune::platform
