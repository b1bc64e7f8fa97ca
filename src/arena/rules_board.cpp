// SPDX-License-Identifier: MIT
// The rules board: a frame of 60-character lines around four numbered rules. The padding is
// computed here, so a reworded rule keeps the frame straight.
#include "arena/rules_board.hpp"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/console.hpp"

namespace kestrune {

namespace {

constexpr std::size_t field_width = 56;  // the text between "||" and "||"

void print_text_line(std::string_view text) {
    out() << "||" << text << std::string(field_width - text.size(), ' ') << "||\n";
}

// The first line carries the rule's number; the lines after it are indented to its text.
void print_rule(int number, std::initializer_list<std::string_view> lines) {
    std::string lead = " " + std::to_string(number) + ". ";
    for (const std::string_view line : lines) {
        print_text_line(lead + std::string(line));
        lead.assign(lead.size(), ' ');
    }
}

}  // namespace

void read_rules_board() {
    out() << "On the wall you notice a little board with rules on it.\n"
          << "You like to be well prepared, so you read it.\n";
    out() << '/' << std::string(21, '*') << "> Arena Rules <" << std::string(22, '*') << "\\\n";
    out() << "|+--------------------------------------------------------+|\n";
    print_rule(1, {"Choose your opponent and give the gold for the pot",
                   "to the potholder, Silas. Then the two of you fight", "until one of you dies."});
    print_rule(2, {"The survivor gets all the money in the pot. If both",
                   "fighters die, the one who entered the arena last", "loses."});
    print_rule(
        3, {"When the battle is over, both fighters are brought", "back to life if needed and healed to full health."});
    print_rule(4, {"For a low price the wizard summoner Osric Vanheim", "summons a creature of your liking for you to",
                   "practise against."});
    out() << "|+--------------------------------------------------------+|\n";
    out() << '\\' << std::string(21, '*') << ">  Good Luck  <" << std::string(22, '*') << "/\n\n";
}

}  // namespace kestrune
