// SPDX-License-Identifier: MIT
// Recordings made and replayed by the built game. Under wine these runs start kestrune.exe, while
// the replays in this process are native: a recording made on either replays on the other.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/memory_store.hpp"
#include "program/replay.hpp"
#include "record/reader.hpp"
#include "record/writer.hpp"
#include "support/console_width.hpp"
#include "support/recorded_game.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

// The stats, both stores, the pub, the arena, the credits, the healer, and the save.
const std::string answers = "6\n2\n2\n3\n2\n4\n1\n4\n5\n3\n5\n0\n1\n2\n3\n3\n7\n";

void expect_lines_within_80_columns(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(columns(line), console_columns) << line;
}

TEST(RecordingEndToEnd, ARecordedGamePlaysAsWithoutItAndReplaysHereAndInTheGame) {
    ScratchDirectory plain;
    ScratchDirectory recorded;
    // The same second of the clock seeds both, unless it turns between them: then once more.
    BinaryRun without;
    BinaryRun with;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || with.out != without.out); ++attempt) {
        std::filesystem::remove(recorded.path() / "game.rec");
        without = run_game_binary(plain, answers);
        with = run_game_binary(recorded, answers, {"--record", "game.rec"});
    }
    EXPECT_EQ(with.status, without.status);
    EXPECT_EQ(with.out, without.out);
    EXPECT_EQ(with.err, without.err);
    EXPECT_EQ(with.save, without.save);
    EXPECT_EQ(game_files(recorded), (std::vector<std::string>{"Kestrune.sav", "game.rec"}));

    const std::string text = recorded.read("game.rec").value_or("");
    EXPECT_EQ(text.find('\r'), std::string::npos) << "a recording has the same line ends everywhere";
    const auto read = record::read_recording(text);
    ASSERT_TRUE(std::holds_alternative<record::Recording>(read)) << text;
    const ReplayOutcome here = replay(std::get<record::Recording>(read));
    EXPECT_EQ(here.status, 0) << here.verdict;

    recorded.write("Kestrune.sav", "an old save");
    const BinaryRun replayed = run_game_binary(recorded, "", {"--replay", "game.rec"});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "kestrune: the replay matched all 17 answers and keys of the recording.\n");
    EXPECT_NE(replayed.out.find("Your choice: [answer 17 \"7\"]\n[clear]\nWelcome to Kestrune.\n"), std::string::npos)
        << replayed.out;
    EXPECT_EQ(replayed.save, "an old save");
}

// Made here, on a terminal, with a save that failed once: the game replays it exactly.
TEST(RecordingEndToEnd, ARecordingMadeHereReplaysInTheGame) {
    platform::ScriptedConsole console({true, true, true});
    for (const char* piece : {"\x1b[A", "7\n", "7\n", "\xc3\xa9"}) console.type(piece);
    platform::MemoryStore store;
    store.fail(platform::MemoryStore::Step::write, "No space left on device");
    ScratchDirectory directory;
    directory.write("game.rec", record::recording_text(record_game(console, store, 1234)));
    const BinaryRun replayed = run_game_binary(directory, "", {"--replay", "game.rec"});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_NE(replayed.out.find("could not save Kestrune.sav"), std::string::npos) << replayed.out;
    EXPECT_EQ(game_files(directory), std::vector<std::string>{"game.rec"});
}

TEST(RecordingEndToEnd, AReplayThatDepartsEndsWithStatusOne) {
    ScratchDirectory directory;
    std::string text = record::recording_text(record_answers("6\n1\n3\n7\n"));
    text.replace(text.find("answer 3 \"3\""), 12, "answer 3 \"2\"");
    directory.write("game.rec", text);
    const BinaryRun replayed = run_game_binary(directory, "", {"--replay", "game.rec"});
    EXPECT_EQ(replayed.status, 1);
    EXPECT_EQ(replayed.err.rfind("kestrune: the replay departs from the recording after answer 3 \"2\":\n", 0), 0u)
        << replayed.err;
    expect_lines_within_80_columns(replayed.err);
}

TEST(RecordingEndToEnd, FilesThatCannotBeUsedAreRefusedWithStatusTwo) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string newer = "kestrune-recording 2\ngame \"2.0\"\n";
    const Case cases[] = {
        {"a recording is never replaced", {"--record", "there.rec"}, "kestrune: cannot create there.rec:\n"},
        {"a new recording is never replaced",
         {"--replay", "good.rec", "--record", "there.rec"},
         "kestrune: cannot create there.rec:\n"},
        {"missing", {"--replay", "missing.rec"}, "kestrune: cannot read missing.rec:\n"},
        {"a folder", {"--replay", "folder"}, "kestrune: cannot read folder:\n"},
        {"not a recording",
         {"--replay", "there.rec"},
         "kestrune: there.rec cannot be replayed:\nline 1: not a Kestrune recording.\n"},
        {"a newer format",
         {"--replay", "newer.rec", "2"},
         "kestrune: newer.rec cannot be replayed:\nline 1: made by a newer Kestrune, in format 2; this one reads "
         "format 1.\n"},
        {"no file name", {"--replay"}, "kestrune: --replay needs a file name (see kestrune --help)\n"},
        {"a speed out of range", {"--replay", "good.rec", "0"}, "kestrune: unexpected argument \"0\""},
        {"twice", {"--record", "a.rec", "--record", "b.rec"}, "kestrune: unexpected argument \"--record\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.write("there.rec", "something else\n");
        directory.write("newer.rec", newer);
        directory.write("good.rec", record::recording_text(record_answers("7\n")));
        std::filesystem::create_directory(directory.path() / "folder");
        const BinaryRun run = run_game_binary(directory, "7\n", c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        expect_lines_within_80_columns(run.err);
        EXPECT_EQ(directory.read("there.rec"), "something else\n");
        EXPECT_EQ(game_files(directory), (std::vector<std::string>{"folder", "good.rec", "newer.rec", "there.rec"}));
    }
}

}  // namespace
}  // namespace kestrune::testing
