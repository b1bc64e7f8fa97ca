// SPDX-License-Identifier: MIT
// What the benchmarks drive the game with: a console with answers given in advance and the output
// thrown away, and a scratch working directory for the save file.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/no_system/scripted_console.hpp"

namespace kestrune::bench {

// The game's console for a benchmark, attached while it lives: a scripted console whose answers
// the benchmark types before each run, and which keeps nothing of what the game shows, only
// counts it. Piped, unless `behaviour` says otherwise.
class BenchConsole {
public:
    explicit BenchConsole(platform::ConsoleBehaviour behaviour = {});
    // The answers of the next run, in place of whatever the last one left.
    void answer(const std::string& answers);
    // True when the last run read every answer given.
    bool answers_used_up() const { return console_.input_used_up(); }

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
