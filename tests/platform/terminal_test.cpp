// SPDX-License-Identifier: MIT
// The game in a real pseudo-terminal: escape sequences clear the screen, a pause waits for
// exactly one key, and the terminal's mode is restored afterwards, also after an interruption
// or a stop from the shell; output that cannot be written ends the game instead of a wait.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "program/replay.hpp"
#include "record/reader.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/reordering_marks.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

bool line_mode(const termios& mode) { return (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0; }
// A pause takes single keys and shows none of them.
bool key_mode(const termios& mode) { return (mode.c_lflag & ICANON) == 0 && (mode.c_lflag & ECHO) == 0; }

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
    EXPECT_TRUE(reaches_key_mode(game));
    EXPECT_TRUE(key_mode(game.mode())) << "the pause reads single keys without echo";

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

// A key that sends several bytes (an arrow's escape sequence, a UTF-8 character) ends the pause
// as one key, so the next answer is read whole.
TEST(Terminal, AKeyOfSeveralBytesEndsAPauseAsOneKey) {
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"an arrow key, an escape sequence", "\x1b[A"},
        {"e acute in UTF-8, two bytes", "\xc3\xa9"},
        {"the last two-byte character", "\xdf\xbf"},
        {"the euro sign, three bytes", "\xe2\x82\xac"},
        {"the last three-byte character", "\xef\xbf\xbd"},
        {"an emoji, four bytes", "\xf0\x9f\x98\x80"},
        {"the last four-byte character", "\xf4\x8f\xbf\xbf"},
        {"e acute in Latin-1, a lead byte whose rest never comes", "\xe9"},
    };
    for (const Case& c : cases) {
        ScratchDirectory directory;
        PseudoTerminalGame game(directory.path().string());
        ASSERT_TRUE(game.read_until("Press any key to continue . . . ")) << c.name;
        ASSERT_TRUE(reaches_key_mode(game)) << c.name;
        game.type(c.bytes);
        ASSERT_TRUE(game.read_until("Your choice: ")) << c.name;
        game.type("6\n");
        EXPECT_TRUE(game.read_until("Gold: 100")) << c.name << ": the rest of the key spoiled the answer";
    }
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

// A game that leads its own session (started by exec from a login shell, by a terminal window, or
// as here) cannot be stopped: the kernel discards Ctrl-Z. The pause keeps its single keys, and
// the next key ends it without Enter and without showing.
TEST(Terminal, CtrlZWhereNoStopIsPossibleKeepsSingleKeys) {
    ScratchDirectory directory;
    PseudoTerminalGame game(directory.path().string());
    ASSERT_TRUE(game.read_until("Press any key to continue . . . "));
    ASSERT_TRUE(reaches_key_mode(game));
    game.type("\x1a");  // Ctrl-Z
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(key_mode(game.mode())) << "Ctrl-Z put the terminal back into line mode";
    game.type("x");
    EXPECT_TRUE(game.read_until("Your choice: ", std::chrono::seconds(2))) << "the pause wants Enter";
    game.type("7\n");
    ASSERT_TRUE(game.read_until_next("Press any key to continue . . . "));
    game.type(" ");
    EXPECT_EQ(game.wait_for_exit(), 0);
}

// The words of the output between the last `from` and the last `mark`.
std::set<std::string> words_between(const std::string& output, const std::string& from, const std::string& mark) {
    const std::size_t start = output.rfind(from);
    std::istringstream text(output.substr(start, output.rfind(mark) - start));
    std::set<std::string> words;
    for (std::string word; text >> word;) words.insert(word);
    return words;
}

// Ctrl-Z at a pause, from a shell that leaves the terminal as the stopped program left it (dash):
// while the game is stopped the shell has line mode and echo, and after fg the pause still ends
// on one key. A second Ctrl-Z is handled as the first.
TEST(Terminal, CtrlZDuringAPauseGivesTheShellItsModeAndFgResumesThePause) {
    ScratchDirectory directory;
    PseudoTerminalGame shell(directory.path().string(), "xterm", 0, Started::from_shell);
    ASSERT_TRUE(shell.read_until("shell> "));
    shell.type("\"$KESTRUNE\"\n");
    ASSERT_TRUE(shell.read_until("Press any key to continue . . . "));
    for (const std::string stop : {"first", "second"}) {
        ASSERT_TRUE(reaches_key_mode(shell)) << stop << " stop: no single keys";
        shell.type("\x1a");  // Ctrl-Z
        ASSERT_TRUE(shell.read_until_next("Stopped")) << stop << " stop";
        // The shell's echo of a command proves nothing; the mark comes from running it.
        shell.type("stty -a; echo mode-after-$((1 + 1))-" + stop + "\n");
        const std::string mark = "mode-after-2-" + stop;
        ASSERT_TRUE(shell.read_until(mark)) << stop << " stop";
        const std::set<std::string> mode = words_between(shell.output(), "speed ", mark);
        EXPECT_TRUE(mode.contains("icanon") && !mode.contains("-icanon")) << stop << " stop: no line mode";
        EXPECT_TRUE(mode.contains("echo") && !mode.contains("-echo")) << stop << " stop: no echo";
        shell.type("fg\n");
    }
    ASSERT_TRUE(reaches_key_mode(shell)) << "no single keys after fg";
    shell.type("x");
    ASSERT_TRUE(shell.read_until("Your choice: "));
    shell.type("6\n");
    EXPECT_TRUE(shell.read_until("Gold: 100"));
    shell.type("7\n");
    ASSERT_TRUE(reaches_key_mode(shell)) << "Save and quit pauses on the credits";
    shell.type(" ");
    shell.type("echo status-$?\n");
    EXPECT_TRUE(shell.read_until("status-0"));
    EXPECT_EQ(shell.settings_now(), shell.settings_before());
    shell.type("exit\n");
    EXPECT_EQ(shell.wait_for_exit(), 0);
}

// Output that cannot be written ends the game at once, at a pause or at a number prompt, instead
// of leaving it waiting for a key from a player who sees nothing.
TEST(Terminal, OutputThatCannotBeWrittenStopsTheGameAtOnce) {
    struct Case {
        const char* name;
        const char* command;
    };
    const Case cases[] = {
        {"at the pause of a new character", "\"$KESTRUNE\" >/dev/full; echo status-$?\n"},
        {"at the first prompt", "printf '7\\n' | \"$KESTRUNE\" >/dev/null; \"$KESTRUNE\" >/dev/full; echo status-$?\n"},
    };
    for (const Case& c : cases) {
        ScratchDirectory directory;
        PseudoTerminalGame shell(directory.path().string(), "xterm", 0, Started::from_shell);
        ASSERT_TRUE(shell.read_until("shell> ")) << c.name;
        shell.type(c.command);
        EXPECT_TRUE(shell.read_until("status-1")) << c.name << ": the game waited";
        EXPECT_NE(shell.output().find("Kestrune: the output failed (No space left on device); the game was not saved."),
                  std::string::npos)
            << c.name;
        EXPECT_EQ(shell.settings_now(), shell.settings_before()) << c.name;
    }
}

// A game recorded on a terminal keeps its keys, as their bytes, and its clears as escapes, and
// replays exactly.
TEST(Terminal, ARecordingKeepsTheKeysAndReplays) {
    ScratchDirectory directory;
    PseudoTerminalGame shell(directory.path().string(), "xterm", 0, Started::from_shell);
    ASSERT_TRUE(shell.read_until("shell> "));
    shell.type("\"$KESTRUNE\" --record game.rec; echo status-$?\n");
    ASSERT_TRUE(shell.read_until("Press any key to continue . . . "));
    ASSERT_TRUE(reaches_key_mode(shell));
    shell.type("\x1b[A");  // an arrow key: three bytes, one press
    ASSERT_TRUE(shell.read_until("Your choice: "));
    shell.type("7\n");
    ASSERT_TRUE(shell.read_until_next("Press any key to continue . . . "));
    ASSERT_TRUE(reaches_key_mode(shell));
    shell.type("\xc3\xa9");
    ASSERT_TRUE(shell.read_until("status-0"));

    const std::string recording = directory.read("game.rec").value_or("");
    for (const std::string line : {"console output=terminal clears=escapes pauses=wait\n", "key 1 \"\\e[A\"\n",
                                   "answer 2 \"7\"\n", "key 3 \"\xc3\xa9\"\n", "end 0\n"})
        EXPECT_NE(recording.find(line), std::string::npos) << line << recording;
    const auto read = record::read_recording(recording);
    ASSERT_TRUE(std::holds_alternative<record::Recording>(read)) << recording;
    const ReplayOutcome outcome = replay(std::get<record::Recording>(read));
    EXPECT_EQ(outcome.status, 0) << outcome.verdict;
}

// A stranger's recording whose store words try to drive the terminal: on a real terminal they are
// shown as text, and the terminal is put back as a shell expects it before the verdict.
TEST(Terminal, AStrangersRecordingCannotDriveTheTerminal) {
    ScratchDirectory directory;
    std::ifstream hostile(std::string(KESTRUNE_RECORDINGS) + "/hostile/terminal-escapes.rec", std::ios::binary);
    std::ostringstream recording;
    recording << hostile.rdbuf();
    directory.write("hostile.rec", recording.str());
    PseudoTerminalGame shell(directory.path().string(), "xterm", 0, Started::from_shell);
    ASSERT_TRUE(shell.read_until("shell> "));
    shell.type("\"$KESTRUNE\" --replay hostile.rec 100; echo status-$?\n");
    ASSERT_TRUE(shell.read_until("status-0", std::chrono::seconds(20))) << shell.output();
    const std::string& shown = shell.output();
    EXPECT_NE(shown.find("\\e]0;owned\\x07"), std::string::npos) << shown;
    for (const std::string& obeyed : std::vector<std::string>{"\x1b]", "\x1b[?1049h", "\x1b[6n", "\x1b[8m", "\xc2\x9b",
                                                              "\x07", right_to_left_override})
        EXPECT_EQ(shown.find(obeyed), std::string::npos) << obeyed;
    const std::size_t verdict = shown.find("kestrune: the replay matched all");
    ASSERT_NE(verdict, std::string::npos) << shown;
    EXPECT_NE(shown.rfind("\x1b"
                          "7\x1b[?1049l\x1b[0m\x1b[?25h",
                          verdict),
              std::string::npos)
        << shown;
    EXPECT_EQ(shell.settings_now(), shell.settings_before());
}

}  // namespace
}  // namespace kestrune::testing
