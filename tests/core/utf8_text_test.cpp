// SPDX-License-Identifier: MIT
// A line's start cut to the columns a layout leaves it: whole characters only, each counted as a
// terminal shows it.
#include "core/utf8_text.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace kestrune::testing {
namespace {

TEST(Utf8Text, AStartWithinSomeColumnsEndsBetweenCharacters) {
    const struct {
        std::string line;
        std::size_t room;
        std::string start;
    } cases[] = {
        {"its attributes", 40, "its attributes"},
        {"its attributes", 3, "its"},
        {"właściwości", 3, "wła"},       // two-byte letters are one column each
        {"ša", 1, "š"},                  // never half of a letter
        {"漢字x", 3, "漢"},              // a wide character takes two columns, whole or not at all
        {"e\xcc\x81x", 1, "e\xcc\x81"},  // a combining mark takes none, and stays with its letter
        {std::string("\xff") + "ab", 2, std::string("\xff") + "a"},  // a stray byte takes one
        {"", 5, ""},
        {"abc", 0, ""},
    };
    for (const auto& [line, room, start] : cases) {
        EXPECT_EQ(start_within(line, room), start) << line << " in " << room;
        EXPECT_LE(display_columns(start_within(line, room)), room) << line;
    }
}

}  // namespace
}  // namespace kestrune::testing
