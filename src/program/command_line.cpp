// SPDX-License-Identifier: MIT
// The command line: the help, the version, and the refusal of any other argument.
#include "program/command_line.hpp"

#include <cstddef>
#include <string>
#include <string_view>

#include "core/version.hpp"

namespace kestrune {

namespace {

// Every line fits an 80-column terminal.
constexpr std::string_view help_text =
    R"(Usage: kestrune [--help | --version]

Kestrune is a single-player role-playing game for the console. Without
arguments it starts the game: fight in the forest, shop in the village and
challenge the champions of the arena. Your character is kept in Kestrune.sav
in the current folder and is saved only by "Save and quit" in the village.

Play by typing the number of a choice and pressing Enter. Don't type letters:
a line without a number repeats your previous answer.

Options:
  -h, --help     print this help and exit
      --version  print the version and exit

Exit status:
  0  the game was saved and ended, or this help or the version was printed
  1  the input ended before "Save and quit" (nothing was saved), a write
     failed, Kestrune.sav is there but cannot be read, or another Kestrune
     is running in this folder or with this save
  2  an argument the game does not know
)";

// The longest argument an error line repeats; longer ones are cut so the line stays within 80
// columns.
constexpr std::size_t shown_argument_size = 25;

// The argument as the error line shows it: bytes that are not printable ASCII become '?', so a
// stray escape sequence cannot reach the terminal, and a long argument is cut short.
std::string printable(std::string_view argument) {
    std::string shown;
    for (const char c : argument.substr(0, shown_argument_size)) shown += c >= ' ' && c <= '~' ? c : '?';
    if (argument.size() > shown_argument_size) shown.replace(shown_argument_size - 3, 3, "...");
    return shown;
}

// Writes the answer to --help or --version; a write that fails is reported, not called success.
int answer(std::ostream& out, std::ostream& errors, std::string_view text) {
    out << text;
    out.flush();
    if (out) return 0;
    errors << "kestrune: could not write to standard output\n";
    return 1;
}

}  // namespace

std::optional<int> handle_command_line(std::span<const char* const> command_line, std::ostream& out,
                                       std::ostream& errors) {
    // The program's name comes first; a program started with no name at all has no arguments.
    if (command_line.size() <= 1) return std::nullopt;
    const auto arguments = command_line.subspan(1);
    const std::string_view first = arguments[0];
    const bool known = first == "--help" || first == "-h" || first == "--version";
    if (known && arguments.size() == 1) {
        if (first == "--version") return answer(out, errors, "kestrune " + std::string(version) + "\n");
        return answer(out, errors, help_text);
    }
    errors << "kestrune: unexpected argument \"" << printable(known ? arguments[1] : first)
           << "\" (see kestrune --help)\n";
    return 2;
}

}  // namespace kestrune
