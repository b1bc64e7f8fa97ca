// SPDX-License-Identifier: MIT
// Standard input and output that another program left non-blocking (Node.js programs sharing a
// terminal are known to): the game waits for them, as for any slow stream, and never takes "not
// ready yet" for the end of its input or a failed write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

using namespace std::chrono_literals;

struct SlowRun {
    int status = -1;  // -1: killed at the time limit
    std::string out;
};

// Runs the game with both of its streams non-blocking: each answer comes a while after the
// last, and the output is taken a little at a time through a small pipe, from a second after the
// start on, so that the game meets an empty input and a full output again and again.
SlowRun run_with_slow_streams(const ScratchDirectory& directory, const std::string& answers) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    fcntl(output[1], F_SETPIPE_SZ, 4096);
    // The flag belongs to the open pipe ends, which the game then shares.
    fcntl(input[0], F_SETFL, fcntl(input[0], F_GETFL) | O_NONBLOCK);
    fcntl(output[1], F_SETFL, fcntl(output[1], F_GETFL) | O_NONBLOCK);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        if (chdir(directory.path().c_str()) != 0) _exit(126);
        const std::string binary = game_binary();
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);

    SlowRun run;
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::size_t typed = 0;
    auto next_answer = std::chrono::steady_clock::now();
    const auto reader_starts = next_answer + 1s;
    char chunk[256];
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            break;
        }
        if (typed < answers.size() && std::chrono::steady_clock::now() >= next_answer) {
            const std::size_t line_end = answers.find('\n', typed) + 1;
            if (write(input[1], answers.data() + typed, line_end - typed) > 0) typed = line_end;
            next_answer = std::chrono::steady_clock::now() + 30ms;
            if (typed == answers.size()) close(input[1]);
        }
        pollfd ready{output[0], POLLIN, 0};
        if (std::chrono::steady_clock::now() >= reader_starts && poll(&ready, 1, 5) > 0) {
            const ssize_t n = read(output[0], chunk, sizeof chunk);
            if (n == 0) break;
            if (n > 0) run.out.append(chunk, static_cast<std::size_t>(n));
        }
        std::this_thread::sleep_for(1ms);
    }
    std::signal(SIGPIPE, previous);
    if (typed < answers.size()) close(input[1]);
    close(output[0]);
    int raw = 0;
    waitpid(child, &raw, 0);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(Streams, NonBlockingStreamsAreWaitedFor) {
    ScratchDirectory directory;
    // The stats screen and the credits again and again: more output than the pipe holds.
    std::string answers;
    for (int round = 0; round < 12; ++round) answers += "6\n0\n";
    answers += "7\n";
    const SlowRun run = run_with_slow_streams(directory, answers);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind(title), run.out.find(title)) << "one game, from its start";
    EXPECT_NE(run.out.find("Current level: 1"), std::string::npos);
    EXPECT_TRUE(directory.read("Kestrune.sav").has_value()) << "the game did not reach its save";
}

}  // namespace
}  // namespace kestrune::testing
