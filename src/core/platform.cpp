// SPDX-License-Identifier: MIT
// Terminal modes, key reads and durable file writes for POSIX systems and the Windows console.
// Nothing else in the game includes an operating-system header.
#include "core/platform.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace kestrune::platform {

namespace {

std::optional<ReplaceStep> injected_failure;

// True when a test asked this step to fail; sets errno as the disk would have.
bool injected(ReplaceStep step) {
    if (injected_failure != step) return false;
    errno = step == ReplaceStep::write ? ENOSPC : EIO;
    return true;
}

std::string failure(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// Collects the game's output and passes it on in large writes. The game writes many short
// literals; each is one copy into the buffer.
class StandardOutput : public std::streambuf {
public:
    StandardOutput() {
        // Unbuffered below this buffer: each drain is one write, and nothing waits in stdio.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        empty();
    }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (count > epptr() - pptr()) return std::streambuf::xsputn(text, count);
        std::memcpy(pptr(), text, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }

    int sync() override { return drain() ? 0 : -1; }

private:
    void empty() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

    // Writes out what the buffer holds. On failure the text is dropped, as a closed console
    // would drop it, and the stream reports the error.
    bool drain() {
        const auto size = static_cast<std::size_t>(pptr() - pbase());
        const bool written = size == 0 || std::fwrite(pbase(), 1, size, stdout) == size;
        empty();
        return written;
    }

    std::array<char, std::size_t{1} << 16> buffer_;
};

}  // namespace

void fail_replace_step_for_testing(std::optional<ReplaceStep> step) { injected_failure = step; }

std::streambuf& standard_output() {
    static StandardOutput output;
    return output;
}

#ifdef _WIN32

bool stdin_is_terminal() { return _isatty(_fileno(stdin)) != 0; }
bool stdout_is_terminal() { return _isatty(_fileno(stdout)) != 0; }

bool terminal_can_clear() {
    DWORD mode = 0;
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    return GetConsoleMode(console, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void prepare_console() {
    DWORD mode = 0;
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetConsoleMode(console, &mode)) SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool wait_for_key() {
    // Arrow and function keys arrive as a prefix and a code: both belong to one press.
    const int key = _getch();
    if (key == 0 || key == 0xE0) _getch();
    return true;
}

std::optional<std::string> replace_file(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".tmp";
    if (injected(ReplaceStep::create)) return failure("cannot create a temporary file", errno);
    const int fd = _open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return failure("cannot create a temporary file", errno);
    auto abandon = [&](const char* what) {
        const int error = errno;
        _close(fd);
        std::remove(temporary.c_str());
        return failure(what, error);
    };
    std::size_t written = 0;
    while (written < contents.size()) {
        if (injected(ReplaceStep::write)) return abandon("cannot write");
        const int n = _write(fd, contents.data() + written, static_cast<unsigned>(contents.size() - written));
        if (n <= 0) return abandon("cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (injected(ReplaceStep::sync) || _commit(fd) != 0) return abandon("cannot flush to disk");
    if (injected(ReplaceStep::close) || _close(fd) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        return failure("cannot close", error);
    }
    if (injected(ReplaceStep::rename) ||
        !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const int error = injected_failure ? errno : EACCES;
        std::remove(temporary.c_str());
        return failure("cannot replace the old file", error);
    }
    return std::nullopt;
}

#else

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

#endif

}  // namespace kestrune::platform
