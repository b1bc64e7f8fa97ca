// SPDX-License-Identifier: MIT
// Every line of every language fits an 80-column console, counted in display columns: each
// translated text laid out as the game prints it, its numbers the widest a 32-bit value can be.
// A line may be as wide as the English line it translates, where the English is already wider
// with those numbers; the pseudo-language of the tests, whose marks add columns, is left out, and
// so are the browser page's own texts (the context "page"), which the browser wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/console_width.hpp"
#include "support/po_files.hpp"

namespace kestrune::testing {
namespace {

// The text with each of its values at its widest: a number at 11 columns, a piece of text at 20.
std::string at_widest(const std::string& text) {
    static const std::regex number("%([0-9]+\\$)?d");
    static const std::regex piece("%([0-9]+\\$)?s");
    return std::regex_replace(std::regex_replace(text, number, "-2147483648"), piece, std::string(20, 'W'));
}

std::size_t widest_line(const std::string& text) {
    std::size_t widest = 0;
    std::istringstream lines(at_widest(text));
    for (std::string line; std::getline(lines, line);) widest = std::max(widest, columns(line));
    return widest;
}

TEST(ConsoleWidth, EveryTranslatedLineFitsTheConsole) {
    for (const std::string& code : catalog_codes()) {
        if (code == "qps") continue;
        for (const PoEntry& entry : read_po_file(po_file(code))) {
            if (entry.context == "page") continue;
            const std::size_t room =
                std::max({console_columns, widest_line(entry.english), widest_line(entry.english_plural)});
            for (const std::string& translation : entry.translations)
                EXPECT_LE(widest_line(translation), room) << code << ": " << translation;
        }
    }
}

}  // namespace
}  // namespace kestrune::testing
