// SPDX-License-Identifier: MIT
#include "timed_run.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace kestrune::testing {

namespace {

// In the child: standard streams to the files of the directory, then `command` in a shell that
// leads a process group of its own, with the game's path in $KESTRUNE.
[[noreturn]] void exec_command(const ScratchDirectory& directory, const std::string& command) {
    setpgid(0, 0);
    if (chdir(directory.path().c_str()) != 0) _exit(126);
    const int in = open(".input", O_RDONLY);
    const int out = open(".output", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(".errors", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    setenv("KESTRUNE", game_binary().c_str(), 1);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

TimedRun run_command_within(const ScratchDirectory& directory, const std::string& input, const std::string& command,
                            std::chrono::seconds limit) {
    directory.write(".input", input);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) exec_command(directory, command);
    // Also here, so that the group exists before the limit can need it (the shell waits for
    // every command it starts, so the group is empty once the shell has ended).
    setpgid(child, child);

    TimedRun run;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(child, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-child, SIGKILL);
            waitpid(child, &raw, 0);
            run.out = directory.read(".output").value_or("");
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.ended = true;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    run.out = directory.read(".output").value_or("");
    run.err = directory.read(".errors").value_or("");
    return run;
}

TimedRun run_game_binary_within(const ScratchDirectory& directory, const std::string& input,
                                std::chrono::seconds limit) {
    return run_command_within(directory, input, "exec \"$KESTRUNE\"", limit);
}

}  // namespace kestrune::testing
