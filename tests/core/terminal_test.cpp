// SPDX-License-Identifier: MIT
// The game in a real pseudo-terminal: escape sequences clear the screen, a pause waits for
// exactly one key, and the terminal's mode is restored afterwards, also after an interruption.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "support/pseudo_terminal.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

bool line_mode(const termios& mode) { return (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0; }

// The prompt is visible a moment before the game switches the terminal to single keys.
bool reaches_key_mode(const PseudoTerminalGame& game) {
    for (int wait = 0; wait < 200; ++wait) {
        if (!line_mode(game.mode())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Terminal, PauseWaitsForOneKeyAndRestoresTheTerminal) {
    ScratchDirectory directory;
    PseudoTerminalGame game(directory.path().string());
    ASSERT_TRUE(game.read_until("Press any key to continue . . . "));
    EXPECT_TRUE(reaches_key_mode(game)) << "the pause reads a key without echo";

    // Nothing happens until a key is pressed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(game.read_until("Kestrune v", std::chrono::milliseconds(1)));
    game.type("x");
    ASSERT_TRUE(game.read_until("Your choice: "));
    EXPECT_EQ(game.settings_now(), game.settings_before()) << "the key read left the terminal changed";

    game.type("6\n");
    ASSERT_TRUE(game.read_until("Gold: 100"));
    EXPECT_NE(game.output().find("\x1b[H\x1b[2J\x1b[3JCurrent level: 1"), std::string::npos);

    game.type("7\n");
    ASSERT_TRUE(game.read_until("Press any key to continue . . . ", std::chrono::seconds(5)));
    game.type(" ");
    EXPECT_EQ(game.wait_for_exit(), 0);
    EXPECT_TRUE(directory.read("Kestrune.sav").has_value());
}

// An arrow key sends an escape sequence of three bytes; all of them end the one pause, so the
// next answer is read whole.
TEST(Terminal, AnArrowKeyEndsAPauseAsOneKey) {
    ScratchDirectory directory;
    PseudoTerminalGame game(directory.path().string());
    ASSERT_TRUE(game.read_until("Press any key to continue . . . "));
    ASSERT_TRUE(reaches_key_mode(game));
    game.type("\x1b[A");
    ASSERT_TRUE(game.read_until("Your choice: "));
    game.type("6\n");
    EXPECT_TRUE(game.read_until("Gold: 100")) << "the rest of the arrow key spoiled the answer";
}

TEST(Terminal, DumbTerminalGetsFormFeeds) {
    ScratchDirectory directory;
    PseudoTerminalGame game(directory.path().string(), "dumb");
    ASSERT_TRUE(game.read_until("Press any key to continue . . . "));
    game.type("x");
    ASSERT_TRUE(game.read_until("Your choice: "));
    game.type("6\n");
    ASSERT_TRUE(game.read_until("Gold: 100"));
    EXPECT_NE(game.output().find("\fCurrent level: 1"), std::string::npos);
    EXPECT_EQ(game.output().find("\x1b["), std::string::npos);
}

// The whole mode, as `stty -g` prints it, is the same after the game as before it, whether the
// interruption is typed (Ctrl-C or Ctrl-backslash) or sent.
TEST(Terminal, InterruptionDuringAPauseRestoresTheTerminal) {
    struct Case {
        const char* name;
        const char* typed;  // the key that interrupts, or nullptr to send the signal
        int signal_number;
    };
    const Case cases[] = {
        {"Ctrl-C", "\x03", SIGINT},
        {"Ctrl-\\", "\x1c", SIGQUIT},
        {"SIGTERM", nullptr, SIGTERM},
        {"SIGHUP", nullptr, SIGHUP},
    };
    for (const Case& c : cases) {
        ScratchDirectory directory;
        PseudoTerminalGame game(directory.path().string());
        ASSERT_TRUE(game.read_until("Press any key to continue . . . ")) << c.name;
        ASSERT_TRUE(reaches_key_mode(game)) << c.name;
        if (c.typed != nullptr) {
            game.type(c.typed);
        } else {
            game.send_signal(c.signal_number);
        }
        EXPECT_EQ(game.wait_for_exit(), 128 + c.signal_number) << c.name;
        EXPECT_EQ(game.settings_now(), game.settings_before()) << c.name;
        EXPECT_FALSE(directory.read("Kestrune.sav").has_value()) << c.name;
    }
}

TEST(Terminal, EndOfInputDuringAPauseRestoresTheTerminal) {
    ScratchDirectory directory;
    PseudoTerminalGame game(directory.path().string());
    ASSERT_TRUE(game.read_until("Press any key to continue . . . "));
    ASSERT_TRUE(reaches_key_mode(game));
    game.type("\x04");  // Ctrl-D: in single-key mode it arrives as a key, so the game goes on
    ASSERT_TRUE(game.read_until("Your choice: "));
    game.type("\x04");  // at a number prompt it ends the input
    EXPECT_EQ(game.wait_for_exit(), 1);
    EXPECT_EQ(game.settings_now(), game.settings_before());
}

// A signal that was ignored when the game started (as under nohup) stays ignored during a pause.
TEST(Terminal, AnIgnoredSignalStaysIgnoredDuringAPause) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        ScratchDirectory directory;
        PseudoTerminalGame game(directory.path().string(), "xterm", signal_number);
        ASSERT_TRUE(game.read_until("Press any key to continue . . . "));
        ASSERT_TRUE(reaches_key_mode(game));
        game.send_signal(signal_number);
        game.type("x");
        ASSERT_TRUE(game.read_until("Your choice: ")) << "signal " << signal_number;
        game.type("7\n");
        game.type(" ");
        EXPECT_EQ(game.wait_for_exit(), 0) << "signal " << signal_number;
        EXPECT_EQ(game.settings_now(), game.settings_before()) << "signal " << signal_number;
    }
}

}  // namespace
}  // namespace kestrune::testing
