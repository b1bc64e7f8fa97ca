// SPDX-License-Identifier: MIT
// For the browser tests: the native game with the generator's seed given on the command line,
// writing what a terminal would show when the answers are typed: screens cleared with escape
// sequences, pauses that go on at once, and each answer line echoed when the game reads it.
// Usage: kestrune_seeded SEED < answers
#include <cstdint>
#include <iostream>
#include <string>

#include "platform/scripted_console.hpp"
#include "program/game.hpp"

namespace {

// Hands the game one line of standard input at a time, writing the line to `echo` first, as a
// terminal echoes what is typed at the moment the program asks for it.
class EchoingInput : public std::streambuf {
public:
    EchoingInput(std::streambuf& source, std::ostream& echo) : source_(source), echo_(echo) {}

protected:
    int_type underflow() override {
        line_.clear();
        for (int_type c = source_.sbumpc(); !traits_type::eq_int_type(c, traits_type::eof()); c = source_.sbumpc()) {
            line_ += traits_type::to_char_type(c);
            if (c == '\n') break;
        }
        if (line_.empty()) return traits_type::eof();
        echo_ << line_;
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    std::streambuf& source_;
    std::ostream& echo_;
    std::string line_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kestrune_seeded SEED < answers\n";
        return 2;
    }
    const auto seed = static_cast<std::uint32_t>(std::stoul(argv[1]));
    EchoingInput typed(*std::cin.rdbuf(), std::cout);
    kestrune::platform::ScriptedConsole console({.output_is_terminal = true, .can_clear = true});
    console.read_from(typed);
    console.show_on(*std::cout.rdbuf(), std::cerr);
    return kestrune::run_game(console, kestrune::platform::system_store(), kestrune::save_in_working_folder(), seed);
}
