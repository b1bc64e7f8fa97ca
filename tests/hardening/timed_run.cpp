// SPDX-License-Identifier: MIT
#include "timed_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

namespace kestrune::testing {

using namespace std::chrono_literals;

namespace {

// The command that runs the game alone.
const std::string the_game = "exec \"$KESTRUNE\"";

// In the child: standard input from `input` (or the directory's .input), output and errors to the
// files of the directory, then `command` in a shell that leads a process group of its own, with
// the game's path in $KESTRUNE.
[[noreturn]] void exec_command(const ScratchDirectory& directory, const std::string& command, int input) {
    setpgid(0, 0);
    if (chdir(directory.path().c_str()) != 0) _exit(126);
    const int in = input >= 0 ? input : open(".input", O_RDONLY);
    const int out = open(".output", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(".errors", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Only the three standard streams go on to the game, as from a shell: not the test
    // program's own descriptors.
    close_range(STDERR_FILENO + 1, ~0U, 0);
    setenv("KESTRUNE", game_binary().c_str(), 1);
    setenv("KESTRUNE_WITH_FAULTS", game_with_faults_binary().c_str(), 1);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Starts `command` as exec_command does; returns the leader of its process group.
pid_t start_command(const ScratchDirectory& directory, const std::string& command, int input = -1) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) exec_command(directory, command, input);
    // Also here, so that the group exists before the limit can need it (the shell waits for
    // every command it starts, so the group is empty once the shell has ended).
    setpgid(child, child);
    return child;
}

// True when one of the inotify events waiting on `watch` creates or writes a file of the save.
bool save_started(int watch) {
    alignas(inotify_event) std::array<char, 4096> events{};
    bool started = false;
    for (ssize_t n = 0; (n = read(watch, events.data(), events.size())) > 0;) {
        for (ssize_t at = 0; at < n;) {
            inotify_event event{};
            std::memcpy(&event, events.data() + at, sizeof event);
            const std::string name(events.data() + at + static_cast<ssize_t>(sizeof event));
            started = started || name.rfind("Kestrune.sav", 0) == 0;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return started;
}

// Waits for the group led by `child` until `deadline`, then kills it all. With a `watch` on the
// directory, kills it `kill_delay` after its save starts.
TimedRun wait_within(const ScratchDirectory& directory, pid_t child, std::chrono::steady_clock::time_point deadline,
                     int watch = -1, std::chrono::microseconds kill_delay = {}) {
    TimedRun run;
    int raw = 0;
    while (waitpid(child, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-child, SIGKILL);
            waitpid(child, &raw, 0);
            run.out = directory.read(".output").value_or("");
            return run;
        }
        if (watch < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 2) > 0 && save_started(watch) && !run.killed_while_saving) {
            std::this_thread::sleep_for(kill_delay);
            run.killed_while_saving = kill(-child, SIGKILL) == 0;
        }
    }
    run.ended = true;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    run.out = directory.read(".output").value_or("");
    run.err = directory.read(".errors").value_or("");
    return run;
}

// Runs `command`; with `kill_delay`, kills it that long after the game's save starts.
TimedRun run_timed(const ScratchDirectory& directory, const std::string& input, const std::string& command,
                   std::chrono::seconds limit, std::optional<std::chrono::microseconds> kill_delay) {
    directory.write(".input", input);
    const int watch = kill_delay ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
    if (kill_delay && (watch < 0 || inotify_add_watch(watch, directory.path().c_str(), IN_CREATE | IN_MODIFY) < 0))
        throw std::runtime_error("cannot watch the directory");
    const pid_t child = start_command(directory, command);
    TimedRun run =
        wait_within(directory, child, std::chrono::steady_clock::now() + limit, watch, kill_delay.value_or(0us));
    if (watch >= 0) close(watch);
    return run;
}

}  // namespace

TimedRun run_command_within(const ScratchDirectory& directory, const std::string& input, const std::string& command,
                            std::chrono::seconds limit) {
    return run_timed(directory, input, command, limit, std::nullopt);
}

TimedRun run_game_binary_within(const ScratchDirectory& directory, const std::string& input,
                                std::chrono::seconds limit) {
    return run_timed(directory, input, the_game, limit, std::nullopt);
}

TimedRun run_game_binary_killed_while_saving(const ScratchDirectory& directory, const std::string& input,
                                             std::chrono::seconds limit, std::chrono::microseconds delay) {
    return run_timed(directory, input, the_game, limit, delay);
}

PipedGame::PipedGame(const ScratchDirectory& directory, const std::string& command) : directory_(directory) {
    // Emptied first, so that waiting for the game's output never finds an earlier game's.
    directory.write(".output", "");
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The game's end of the pipe is its standard input (dup2 clears close-on-exec there); the
    // test's end is closed in the game, so that closing it here ends the game's input.
    child_ = start_command(directory, command, ends[0]);
    close(ends[0]);
    input_ = ends[1];
}

PipedGame::~PipedGame() {
    if (input_ >= 0) close(input_);
    if (child_ > 0) {
        kill(-child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
}

void PipedGame::type(const std::string& answers) {
    // A game that has already ended must fail the test, not end the test program by SIGPIPE.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const ssize_t written = write(input_, answers.data(), answers.size());
    std::signal(SIGPIPE, previous);
    if (written != static_cast<ssize_t>(answers.size())) throw std::runtime_error("cannot write to the game's input");
}

bool PipedGame::wait_for_output(const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (directory_.read(".output").value_or("").find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TimedRun PipedGame::finish(std::chrono::seconds limit) {
    close(input_);
    input_ = -1;
    TimedRun run = wait_within(directory_, child_, std::chrono::steady_clock::now() + limit);
    child_ = -1;
    return run;
}

}  // namespace kestrune::testing
