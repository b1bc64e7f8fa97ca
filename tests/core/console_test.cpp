// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogue.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

using ConsoleTest = GameTest;

TEST_F(ConsoleTest, ReadsEachAnswerInTurn) {
    struct Case {
        const char* typed;
        std::vector<std::int32_t> reads;  // the field after each read, starting from 99
    };
    const Case cases[] = {
        {"007\n", {7}},
        {"-3\n", {-3}},
        {"+2\n", {2}},
        {"12 5\n", {12, 5}},
        // The letter stays for the next read, which finds no number and drops the line.
        {"4x\n9\n", {4, 4, 9}},
        {"abc 5\n6\n", {99, 6}},  // the 5 went with the rest of the line
        {"\n\n  \t 8\n", {8}},    // empty lines do not answer
        {"-\n3\n", {99, 3}},      // a lone sign is no number
        {"+-1\n2\n", {99, 2}},
        {"3\r\n4\r\n", {3, 4}},
        {"2147483647 -2147483648\n", {INT_MAX, INT_MIN}},
        // Beyond 32 bits: the nearest limit, and every digit is consumed.
        {"2147483648 5\n", {INT_MAX, 5}},
        {"-99999999999999999999999 5\n", {INT_MIN, 5}},
        {"18446744073709551617 5\n", {INT_MAX, 5}},  // 2^64 + 1, which 64 bits would wrap to 1
        {"-18446744073709551617\n", {INT_MIN}},
        {"000000000000000000000000012\n", {12}},
    };
    for (const Case& c : cases) {
        type(c.typed);
        std::int32_t field = 99;
        for (const std::int32_t expected : c.reads) {
            read_number(field);
            EXPECT_EQ(field, expected) << "typed: " << c.typed;
        }
    }
}

TEST_F(ConsoleTest, ReadAtEndOfInputStopsTheGame) {
    type("5");
    read_number();
    EXPECT_EQ(game.choice, 5);
    EXPECT_THROW(read_number(), InputEnded);
}

TEST_F(ConsoleTest, LettersBeforeTheEndDoNotLoopForever) {
    type("x\ny\n");
    game.choice = 3;
    read_number();
    read_number();
    EXPECT_EQ(game.choice, 3);
    EXPECT_THROW(read_number(), InputEnded);
}

TEST_F(ConsoleTest, ReadsIntoChoiceByDefault) {
    type("4\n");
    read_number();
    EXPECT_EQ(game.choice, 4);
}

TEST_F(ConsoleTest, ClearScreenIsAFormFeedWhenPiped) {
    clear_screen();
    EXPECT_EQ(printed(), "\f");
}

TEST_F(ConsoleTest, ClearScreenUsesEscapesOnATerminal) {
    platform::ScriptedConsole terminal({.output_is_terminal = true, .can_clear = true});
    attach_console(terminal);
    clear_screen();
    EXPECT_EQ(terminal.printed(), "\x1b[H\x1b[2J\x1b[3J");
    attach_console(console_);
}

TEST_F(ConsoleTest, PauseWithoutAKeyboardConsumesNoInput) {
    type("7\n");
    pause();
    EXPECT_EQ(printed(), "Press any key to continue . . . \n");
    read_number();
    EXPECT_EQ(game.choice, 7);
}

TEST_F(ConsoleTest, WritesEveryPieceAsTheStandardInsertersDo) {
    // Each case writes the same pieces to the console and to a plain string stream, whose
    // standard inserters are the reference for the text.
    const auto check = [this](const char* name, auto write) {
        take_printed();
        std::ostringstream expected;
        write(expected);
        write(out());
        EXPECT_EQ(take_printed(), expected.str()) << name;
    };
    check("text", [](auto& s) { s << "Gold: " << std::string_view("view ") << std::string("string ") << 'c'; });
    check("numbers", [](auto& s) { s << 0 << ' ' << -7 << ' ' << INT_MAX << ' ' << INT_MIN << "\n"; });
    check("an empty piece", [](auto& s) { s << "" << std::string() << "end"; });
}

// Once the console could not show the text, nothing more is written, and nothing is asked.
TEST_F(ConsoleTest, AFailedOutputStopsWritingAndReading) {
    out() << "shown ";
    console_.fail_output(EPIPE);
    out() << "lost" << 3 << 'x';
    EXPECT_FALSE(out());
    EXPECT_EQ(printed(), "shown ");
    type("5\n");
    EXPECT_THROW(read_number(), OutputFailed);
    EXPECT_THROW(show_output(), OutputFailed);
}

TEST_F(ConsoleTest, InternalErrorClearsAndAsksForAReport) {
    internal_error();
    EXPECT_EQ(printed(),
              "\fThis is not supposed to happen. Send a detailed description of what you just\n"
              "did to the developer of Kestrune, so that it can be fixed.\n\n");
}

}  // namespace
}  // namespace kestrune::testing
