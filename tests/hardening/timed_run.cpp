// SPDX-License-Identifier: MIT
#include "timed_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

namespace kestrune::testing {

namespace {

// In the child: standard streams to the files of the directory, then the game.
[[noreturn]] void exec_game(const ScratchDirectory& directory) {
    if (chdir(directory.path().c_str()) != 0) _exit(126);
    const int in = open(".input", O_RDONLY);
    const int out = open(".output", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(".errors", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const std::string binary = game_binary();
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// True when one of the inotify events waiting on `watch` creates a temporary file of the save.
bool save_started(int watch) {
    alignas(inotify_event) std::array<char, 4096> events{};
    bool started = false;
    for (ssize_t n = 0; (n = read(watch, events.data(), events.size())) > 0;) {
        for (ssize_t at = 0; at < n;) {
            inotify_event event{};
            std::memcpy(&event, events.data() + at, sizeof event);
            const std::string name(events.data() + at + static_cast<ssize_t>(sizeof event));
            started = started || name.rfind("Kestrune.sav.tmp-", 0) == 0;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return started;
}

// Runs the game; with `kill_delay`, kills it that long after its save starts.
TimedRun run_timed(const ScratchDirectory& directory, const std::string& input, std::chrono::seconds limit,
                   std::optional<std::chrono::microseconds> kill_delay) {
    directory.write(".input", input);
    const int watch = kill_delay ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
    if (kill_delay && (watch < 0 || inotify_add_watch(watch, directory.path().c_str(), IN_CREATE) < 0))
        throw std::runtime_error("cannot watch the directory");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) exec_game(directory);

    TimedRun run;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(child, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &raw, 0);
            run.out = directory.read(".output").value_or("");
            if (watch >= 0) close(watch);
            return run;
        }
        if (watch < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 2) > 0 && save_started(watch) && !run.killed_while_saving) {
            std::this_thread::sleep_for(*kill_delay);
            run.killed_while_saving = kill(child, SIGKILL) == 0;
        }
    }
    if (watch >= 0) close(watch);
    run.ended = true;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    run.out = directory.read(".output").value_or("");
    run.err = directory.read(".errors").value_or("");
    return run;
}

}  // namespace

TimedRun run_game_binary_within(const ScratchDirectory& directory, const std::string& input,
                                std::chrono::seconds limit) {
    return run_timed(directory, input, limit, std::nullopt);
}

TimedRun run_game_binary_killed_while_saving(const ScratchDirectory& directory, const std::string& input,
                                             std::chrono::seconds limit, std::chrono::microseconds delay) {
    return run_timed(directory, input, limit, delay);
}

}  // namespace kestrune::testing
