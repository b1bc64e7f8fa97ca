// SPDX-License-Identifier: MIT
// The built executable's command line: the help and the version answer and end it, any other
// argument is refused; none of them starts the game or touches a file in the folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/version.hpp"
#include "support/console_width.hpp"
#include "support/reordering_marks.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

const std::string old_save = "an old save\n";

// Runs the game with `arguments` in a folder that holds an old save, and checks what every
// answer and refusal share: nothing of the game is printed, every line fits 80 columns, and the
// folder holds the same files as before, the save unchanged.
BinaryRun run_with_arguments(const std::vector<std::string>& arguments) {
    ScratchDirectory directory;
    directory.write("Kestrune.sav", old_save);
    BinaryRun run = run_game_binary(directory, "6\n7\n", arguments);

    EXPECT_EQ(run.out.find("Your choice: "), std::string::npos) << "the game started";
    for (const std::string* text : {&run.out, &run.err}) {
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(columns(line), console_columns) << line;
    }
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{".errors", ".input", ".output", "Kestrune.sav"}));
    EXPECT_EQ(run.save, old_save);
    return run;
}

TEST(CommandLineEndToEnd, HelpAndVersionAnswerOnStandardOutput) {
    const BinaryRun help = run_with_arguments({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: kestrune [--help | --version]\n", 0), 0u) << help.out;
    for (const std::string piece : {"role-playing game", "Kestrune.sav", "current folder", "pressing Enter",
                                    "a line without a number repeats your previous answer", "-h, --help", "--version",
                                    "--cast CAST", "Exit status:\n  0  ", "\n  1  ", "\n  2  "}) {
        EXPECT_NE(help.out.find(piece), std::string::npos) << "no \"" << piece << "\" in the help";
    }

    const BinaryRun short_help = run_with_arguments({"-h"});
    EXPECT_EQ(short_help.status, 0);
    EXPECT_EQ(short_help.out, help.out);

    const BinaryRun version_run = run_with_arguments({"--version"});
    EXPECT_EQ(version_run.status, 0);
    EXPECT_EQ(version_run.err, "");
    EXPECT_EQ(version_run.out, "kestrune " + std::string(version) + "\n");
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(CommandLineEndToEnd, AnyOtherArgumentIsRefusedInOneLine) {
    struct Refusal {
        std::vector<std::string> arguments;
        std::string shown;  // the argument as the error line names it
    };
    const std::vector<Refusal> refusals = {
        {{"--bogus"}, "--bogus"},
        {{"--HELP"}, "--HELP"},
        {{"-help"}, "-help"},
        {{"--help=yes"}, "--help=yes"},
        {{"--"}, "--"},
        {{""}, ""},
        {{"Kestrune.sav"}, "Kestrune.sav"},
        // A known option with anything after it: the first argument too many is named.
        {{"--help", "extra"}, "extra"},
        {{"--version", "--help"}, "--help"},
        {{"-h", "-h"}, "-h"},
        // Characters that a terminal would act on are written visibly, never repeated: C0, DEL,
        // the C1 range (U+009B is an escape sequence's start) and a mark that reorders the line.
        {{"\x1b[2J\x07"}, "\\e[2J\\x07"},
        {{"\x1f \x7e\x7f"}, "\\x1f ~\\x7f"},
        {{"\xc2\x9b"
          "2J" +
          right_to_left_override + "!"},
         "\\u009b2J\\u202e!"},
        // Arguments arrive in UTF-8 on every system (on Windows too, where main would get the ANSI
        // code page), and are named in their own script.
        {{"Łódź"}, "Łódź"},
        // A long argument is cut so that the line fits 80 columns: by the columns it takes, a
        // wide character two, and never inside a character or an escape.
        {{std::string(200, 'x')}, std::string(22, 'x') + "..."},
        {{repeated("字", 30)}, repeated("字", 11) + "..."},
        {{repeated("\x07", 30)}, repeated("\\x07", 5) + "..."},
    };
    for (const Refusal& refusal : refusals) {
        const BinaryRun run = run_with_arguments(refusal.arguments);
        EXPECT_EQ(run.status, 2) << refusal.shown;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kestrune: unexpected argument \"" + refusal.shown + "\" (see kestrune --help)\n");
    }
}

// A help or version that cannot be written is a failure, not a success (POSIX: /dev/full).
TEST(CommandLine, AnAnswerThatCannotBeWrittenEndsWithStatusOne) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (const char* option : {"--help", "--version"}) {
        ScratchDirectory directory;
        const std::string command =
            "cd '" + directory.path().string() + "' && '" + game_binary() + "' " + option + " > /dev/full 2> .errors";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << option;
        EXPECT_EQ(directory.read(".errors"), "kestrune: could not write to standard output\n") << option;
    }
}

}  // namespace
}  // namespace kestrune::testing
