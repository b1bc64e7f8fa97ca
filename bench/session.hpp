// SPDX-License-Identifier: MIT
// What the benchmarks drive the game with: answers replayed from memory, output thrown away, a
// console on both, and a scratch working directory for the save file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/scripted_console.hpp"

namespace kestrune::bench {

// Replays the same answers every time it is rewound, without copying them.
class ReplayedInput : public std::streambuf {
public:
    explicit ReplayedInput(std::string answers);
    void rewind();
    // How many characters have been read since the last rewind.
    std::size_t position() const { return static_cast<std::size_t>(gptr() - eback()); }
    const std::string& answers() const { return answers_; }

private:
    std::string answers_;
};

// Accepts every character and keeps none.
class NullOutput : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char* /*text*/, std::streamsize count) override { return count; }
};

// The game's console on these streams, attached while it lives: the answers from `input` (none
// when null), the screens to `output`. Piped, unless `behaviour` says otherwise.
class ConsoleOnStreams {
public:
    ConsoleOnStreams(std::streambuf* input, std::streambuf& output, platform::ConsoleBehaviour behaviour = {});

private:
    platform::ScriptedConsole console_;
};

// `count` answers that cycle through `cycle`, one per line, then `last`.
std::string cycled_answers(std::initializer_list<int> cycle, int count, int last);

// Makes a fresh temporary directory the working directory, and goes back and removes it at the end.
class ScratchWorkingDirectory {
public:
    ScratchWorkingDirectory();
    ~ScratchWorkingDirectory();
    ScratchWorkingDirectory(const ScratchWorkingDirectory&) = delete;
    ScratchWorkingDirectory& operator=(const ScratchWorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace kestrune::bench
