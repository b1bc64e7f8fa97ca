// SPDX-License-Identifier: MIT
// The POSIX terminal and file calls behind platform.hpp: terminal modes and single key reads,
// reading the save without blocking, its durable replacement with fsync and rename, and the
// folder's lock with flock.
#include "core/platform.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/platform_failure.hpp"

namespace kestrune::platform {

using detail::failure;
using detail::injected;
using detail::temporary_name;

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

struct sigaction restoring;  // the handler above, for every signal that was not ignored
bool stop_restores;          // SIGTSTP was not ignored, so Ctrl-Z gets that handler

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

// The folder part of a path with its slash; empty for a name in the working folder.
std::string folder_prefix(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// open() as the save's files need it, as SQLite's robust_open does it: retried when a signal
// interrupts it, closed on exec, and never on descriptor 0, 1 or 2. With a standard stream
// closed, a file would get its number and the game's text would land in the file; the number is
// kept taken by /dev/null opened read-only instead, so writes to that stream still fail.
int open_file(const std::string& path, int flags, mode_t mode = 0) {
    for (;;) {
        const int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd < 0 && errno == EINTR) continue;
        if (fd < 0 || fd > STDERR_FILENO) return fd;
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        const int error = errno;
        close(fd);
        open("/dev/null", O_RDONLY);  // open takes the lowest free number: the one just closed
        if (moved >= 0) return moved;
        if ((flags & O_EXCL) != 0) unlink(path.c_str());
        errno = error;
        return -1;
    }
}

ssize_t read_retrying(int fd, char* buffer, std::size_t size) {
    ssize_t n = 0;
    do {
        n = read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// The file that a save at a path replaces, and what is there now.
struct Target {
    std::string path;
    bool exists = false;
    struct stat status {};  // of `path` itself, not of what a link there points to
};

// Follows the links at `path` to the file they lead to when that is a regular file or nothing
// yet: the save then replaces that file and the links stay. A link to anything else (a folder,
// a FIFO, a device, or a chain of more than 40 links) is replaced itself, so that a save never
// touches anything outside the game's folder but a file.
std::optional<Target> find_target(const std::string& path, int& error) {
    Target target{path};
    for (int links = 0; links <= 40; ++links) {
        if (lstat(target.path.c_str(), &target.status) != 0) {
            if (errno != ENOENT) break;
            return target;
        }
        target.exists = true;
        if (S_ISREG(target.status.st_mode) || (links == 0 && !S_ISLNK(target.status.st_mode))) return target;
        if (!S_ISLNK(target.status.st_mode)) break;
        std::array<char, PATH_MAX> link{};
        const ssize_t length = readlink(target.path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) == link.size()) break;
        const std::string points_to(link.data(), static_cast<std::size_t>(length));
        target.path = points_to.front() == '/' ? points_to : folder_prefix(target.path) + points_to;
    }
    target = Target{path};
    if (lstat(path.c_str(), &target.status) != 0) {
        error = errno;
        return std::nullopt;
    }
    target.exists = true;
    return target;
}

// Keeps `file` as `copy` (replacing an older copy) with a hard link, so that the save's own name
// never goes missing. False where that fails, as on file systems without hard links.
bool keep_by_link(const std::string& file, const std::string& copy) {
    unlink(copy.c_str());
    return !injected(FileStep::hard_link) && linkat(AT_FDCWD, file.c_str(), AT_FDCWD, copy.c_str(), 0) == 0;
}

int folder_lock = -1;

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

SmallFile read_small_file(const std::string& path, std::size_t limit) {
    SmallFile file;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        file.found = errno != ENOENT;
        return file;
    }
    file.found = true;
    // Looked at before opening, so that a FIFO or a device is never opened at all.
    const auto fits = [&] { return S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) <= limit; };
    if (!fits()) return file;
    const int fd = open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return file;
    // The path may lead elsewhere since the look: what was opened is what counts.
    if (fstat(fd, &status) == 0 && fits()) {
        // Room for one byte more than allowed, so that a file that grew since is seen to be too big.
        std::string bytes(limit + 1, '\0');
        std::size_t got = 0;
        ssize_t n = 1;
        while (got < bytes.size() && (n = read_retrying(fd, bytes.data() + got, bytes.size() - got)) > 0)
            got += static_cast<std::size_t>(n);
        if (n >= 0 && got <= limit) {
            bytes.resize(got);
            file.contents = std::move(bytes);
        }
    }
    close(fd);
    return file;
}

std::optional<ReplaceFailure> replace_file(const std::string& path, const std::string& contents,
                                           const std::optional<std::string>& keep_old_suffix) {
    struct stat status {};
    const bool had_file = stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    const auto failed = [had_file](const char* what, int error, bool unchanged = true) {
        return ReplaceFailure{failure(what, error), had_file && unchanged};
    };
    int error = 0;
    const std::optional<Target> target = find_target(path, error);
    if (!target) return failed("cannot look at the old file", error);
    const bool regular = target->exists && S_ISREG(target->status.st_mode);

    // A fresh name, created here and now: a file or link planted under any name is never opened.
    if (injected(FileStep::create)) return failed("cannot create a temporary file", errno);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = temporary_name(target->path);
        fd = open_file(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, regular ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failed("cannot create a temporary file", errno);
    // Private until it takes the old file's permissions; where the file system cannot change
    // them, it stays private. A new file has 0666 less the umask, as any new file.
    if (regular) fchmod(fd, target->status.st_mode & 0777);

    const auto abandon = [&](const char* what) {
        const int cause = errno;
        close(fd);
        unlink(temporary.c_str());
        return failed(what, cause);
    };
    std::size_t written = 0;
    while (written < contents.size()) {
        if (injected(FileStep::write)) return abandon("cannot write");
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon("cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (injected(FileStep::sync) || fsync(fd) != 0) return abandon("cannot flush to disk");
    const auto discard = [&](const char* what, bool unchanged = true) {
        const int cause = errno;
        unlink(temporary.c_str());
        return failed(what, cause, unchanged);
    };
    const bool closed = close(fd) == 0;
    if (injected(FileStep::close) || !closed) return discard("cannot close");

    // A folder in the way is never moved: the rename below fails on it and says so.
    const bool keep = keep_old_suffix && target->exists && !S_ISDIR(target->status.st_mode);
    const std::string copy = target->path + keep_old_suffix.value_or("");
    if (keep && injected(FileStep::keep_old)) return discard("cannot keep a copy of the old file");
    // Without a hard link the old file is renamed to the copy right before the new one takes its
    // place. A crash between the two renames leaves the copy and no save; the old file did not
    // load, so only this save is lost, as in a crash before it.
    const bool rename_away = keep && !keep_by_link(target->path, copy);
    if (rename_away && rename(target->path.c_str(), copy.c_str()) != 0)
        return discard("cannot keep a copy of the old file");
    if (injected(FileStep::rename) || rename(temporary.c_str(), target->path.c_str()) != 0) {
        const bool restored = !rename_away || rename(copy.c_str(), target->path.c_str()) == 0;
        return discard("cannot replace the old file", restored);
    }
    // Make the renames themselves durable. The new file is already in place, so a folder that
    // cannot be synced (some file systems refuse) does not turn the save into a failure.
    const std::string folder = folder_prefix(target->path);
    const int directory = open_file(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return std::nullopt;
}

FolderLock lock_working_folder() {
    FolderLock lock;
    if (injected(FileStep::lock)) {
        lock.reason = std::strerror(errno);
        return lock;
    }
    // flock on the folder itself: no lock file to leave behind, and the system drops the lock
    // when the process ends, however it ends.
    const int fd = open_file(".", O_RDONLY | O_DIRECTORY);
    int result = -1;
    if (fd >= 0) {
        do {
            result = flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
    }
    if (result == 0) {
        folder_lock = fd;
        lock.status = LockStatus::held;
        return lock;
    }
    const int error = errno;
    if (fd >= 0) close(fd);
    if (error == EWOULDBLOCK) {
        lock.status = LockStatus::held_by_another;
    } else {
        lock.reason = std::strerror(error);
    }
    return lock;
}

void unlock_working_folder() {
    if (folder_lock < 0) return;
    close(folder_lock);
    folder_lock = -1;
}

namespace detail {

std::string replaced_file(const std::string& path) {
    int error = 0;
    const std::optional<Target> target = find_target(path, error);
    return target ? target->path : path;
}

}  // namespace detail

}  // namespace kestrune::platform
