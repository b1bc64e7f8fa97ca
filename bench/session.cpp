// SPDX-License-Identifier: MIT
// The benchmarks' console and scratch directory.
#include "session.hpp"

#include <cstdlib>  // mkdtemp, from the POSIX part of the C library
#include <stdexcept>
#include <utility>

#include "core/dialogue.hpp"

namespace kestrune::bench {

// Output is discarded before the console is attached, so nothing the game prints during a
// benchmark is kept.
BenchConsole::BenchConsole(platform::ConsoleBehaviour behaviour) : console_(behaviour) {
    console_.discard_output();
    attach_console(console_);
}

void BenchConsole::answer(const std::string& answers) {
    // Dropping the unread rest of the last run comes first, so a run that stopped early leaves no
    // answers to the next; attaching again takes the game back from any other console attached
    // since, as forest_answers does.
    console_.clear_input();
    console_.type(answers);
    attach_console(console_);
}

// For cycle {6, 0, 9}, count 4 and last 7 the text is "6\n0\n9\n6\n7\n", so count + 1 lines in
// all.
std::string cycled_answers(std::initializer_list<int> cycle, int count, int last) {
    std::string answers;
    for (std::size_t n = 0; n < static_cast<std::size_t>(count); ++n)
        answers += std::to_string(cycle.begin()[n % cycle.size()]) + "\n";
    return answers + std::to_string(last) + "\n";
}

// The previous directory is taken before moving, so the destructor can return to it.
ScratchWorkingDirectory::ScratchWorkingDirectory() : previous_(std::filesystem::current_path()) {
    std::string name = (std::filesystem::temp_directory_path() / "kestrune-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why the name is a writable string.
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot create a scratch directory");
    path_ = name;
    std::filesystem::current_path(path_);
}

// Errors go into an error_code, so the destructor never throws; it leaves the directory before
// removing it.
ScratchWorkingDirectory::~ScratchWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace kestrune::bench
