// SPDX-License-Identifier: MIT
// The console of a system that has no console code of its own: the scripted console, given all
// of standard input as its answers and shown on standard output through the C library alone. It
// plays as a piped game does (form feeds, pauses that go on at once).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/no_system/scripted_console.hpp"

namespace kestrune::platform {

namespace {

// Standard output and error through the C library, which every system has.
class StandardStreams final : public Console {
public:
    ConsoleBehaviour behaviour() const override { return {}; }
    void prepare() override {}
    void restore() override {}
    std::size_t read(char* /*buffer*/, std::size_t /*capacity*/) override { return 0; }
    std::string input_failure() const override { return {}; }
    bool write(std::string_view text) override {
        if (error_ == 0 && std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
            error_ = errno ? errno : EIO;
        return error_ == 0;
    }
    bool flush() override {
        if (error_ == 0 && std::fflush(stdout) != 0) error_ = errno ? errno : EIO;
        return error_ == 0;
    }
    std::string output_failure() const override { return error_ == 0 ? std::string() : std::strerror(error_); }
    void report(std::string_view message) override { std::fwrite(message.data(), 1, message.size(), stderr); }
    std::optional<std::string> wait_for_key() override { return std::nullopt; }
    std::optional<std::string> key_within(int /*milliseconds*/) override { return std::nullopt; }
    void hold_window_before_exit() override {}

private:
    int error_ = 0;
};

// All of standard input.
std::string standard_input() {
    std::string text;
    char block[4096];
    for (std::size_t n = 0; (n = std::fread(block, 1, sizeof block, stdin)) > 0;) text.append(block, n);
    return text;
}

}  // namespace

Console& system_console() {
    static StandardStreams streams;
    static ScriptedConsole console;
    static const bool ready = [] {
        console.type(standard_input());
        console.show_on(streams);
        return true;
    }();
    static_cast<void>(ready);
    return console;
}

}  // namespace kestrune::platform
