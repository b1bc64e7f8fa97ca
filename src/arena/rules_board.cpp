// SPDX-License-Identifier: MIT
// The rules board: a frame of 60-column lines around four numbered rules. The padding and the
// stars around the titles are computed here, so a reworded rule or title keeps the frame straight.
#include "arena/rules_board.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/dialogue.hpp"
#include "core/translation.hpp"
#include "core/utf8_text.hpp"

namespace kestrune {

namespace {

constexpr std::size_t board_width = 60;
constexpr std::size_t field_width = 56;  // the text between "||" and "||"

// A border: `title` between two runs of stars, the left one a star shorter when they cannot be
// equal, and a corner at each end.
void print_border(char left_corner, std::string_view title, char right_corner) {
    const std::size_t stars = board_width - 2 - std::min(display_columns(title), board_width - 2);
    out() << left_corner << std::string(stars / 2, '*') << title << std::string(stars - stars / 2, '*') << right_corner
          << "\n";
}

// A line wider than the field is shown whole, and pushes the frame's right edge out.
void print_text_line(std::string_view text) {
    const std::size_t columns = display_columns(text);
    out() << "||" << text << std::string(field_width - std::min(columns, field_width), ' ') << "||\n";
}

// The first line carries the rule's number; the lines after it, one for each "\n" of `rule`,
// are indented to its text.
void print_rule(int number, std::string_view rule) {
    std::string lead = " " + std::to_string(number) + ". ";
    for (std::size_t start = 0; start <= rule.size();) {
        const std::size_t end = std::min(rule.find('\n', start), rule.size());
        print_text_line(lead + std::string(rule.substr(start, end - start)));
        lead.assign(lead.size(), ' ');
        start = end + 1;
    }
}

}  // namespace

void read_rules_board() {
    out() << tr(
        "On the wall you notice a little board with rules on it.\n"
        "You like to be well prepared, so you read it.\n");
    // TRANSLATORS: the title in the top border of the board of rules; the stars around it make
    // room for it.
    print_border('/', tr("> Arena Rules <"), '\\');
    out() << "|+--------------------------------------------------------+|\n";
    // TRANSLATORS: a rule of the board, after its number: at most 52 columns a line.
    print_rule(1, tr("Choose your opponent and give the gold for the pot\n"
                     "to the potholder, Silas. Then the two of you fight\n"
                     "until one of you dies."));
    // TRANSLATORS: a rule of the board, after its number: at most 52 columns a line.
    print_rule(2, tr("The survivor gets all the money in the pot. If both\n"
                     "fighters die, the one who entered the arena last\n"
                     "loses."));
    // TRANSLATORS: a rule of the board, after its number: at most 52 columns a line.
    print_rule(3, tr("When the battle is over, both fighters are brought\n"
                     "back to life if needed and healed to full health."));
    // TRANSLATORS: a rule of the board, after its number: at most 52 columns a line.
    print_rule(4, tr("For a low price the wizard summoner Osric Vanheim\n"
                     "summons a creature of your liking for you to\n"
                     "practise against."));
    out() << "|+--------------------------------------------------------+|\n";
    // TRANSLATORS: the title in the bottom border of the board of rules; the stars around it make
    // room for it.
    print_border('\\', tr(">  Good Luck  <"), '/');
    out() << "\n";
}

}  // namespace kestrune
