// SPDX-License-Identifier: MIT
// Recordings made and replayed by the built game. Under wine these runs start kestrune.exe, while
// the replays in this process are native: a recording made on either replays on the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/no_system/memory_store.hpp"
#include "platform/no_system/scripted_console.hpp"
#include "program/recordings.hpp"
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

// A recording file kept in memory, which a test reads at any instant.
class FileInMemory final : public platform::NewFile {
public:
    explicit FileInMemory(std::string& text) : text_(text) {}
    std::string write(std::string_view bytes) override {
        text_ += bytes;
        return {};
    }

private:
    std::string& text_;
};

// A terminal whose player could kill the game at any instant: at each piece of text the game
// shows, it notes when the recording does not yet hold every answer and key the game was given.
class KillableConsole final : public platform::Console {
public:
    KillableConsole(const std::vector<std::string>& pieces, const std::string& recording)
        : scripted_({true, true, true}), recording_(recording) {
        for (const std::string& piece : pieces) scripted_.type(piece);
    }

    std::vector<std::string> lost;  // the inputs a kill would have lost, with what was being shown

    platform::ConsoleBehaviour behaviour() const override { return scripted_.behaviour(); }
    void prepare() override {}
    void restore() override {}
    std::size_t read(char* buffer, std::size_t capacity) override {
        const std::size_t count = scripted_.read(buffer, capacity);
        if (count > 0) ++given_;
        return count;
    }
    std::string input_failure() const override { return {}; }
    bool write(std::string_view text) override {
        const std::string last = given_ == 0 ? "" : std::to_string(given_) + " ";
        if (given_ > 0 && recording_.find("\nanswer " + last) == std::string::npos &&
            recording_.find("\nkey " + last) == std::string::npos)
            lost.push_back("input " + std::to_string(given_) + " before " + std::string(text.substr(0, 40)));
        return scripted_.write(text);
    }
    bool flush() override { return scripted_.flush(); }
    std::string output_failure() const override { return {}; }
    void report(std::string_view message) override { scripted_.report(message); }
    std::optional<std::string> wait_for_key() override {
        std::optional<std::string> key = scripted_.wait_for_key();
        if (key) ++given_;
        return key;
    }
    std::optional<std::string> key_within(int /*milliseconds*/) override { return std::nullopt; }
    void hold_window_before_exit() override {}

private:
    platform::ScriptedConsole scripted_;
    const std::string& recording_;
    int given_ = 0;
};

// Each answer and key is written to the recording before the game shows what it does with it, so
// that a game killed at any instant keeps every answer whose effect the player saw.
TEST(Recording, AnAnswerReachesTheFileBeforeItsScreen) {
    std::string recording;
    KillableConsole console({" ", "6\n", "6\n", "0\n", " ", "7\n", " "}, recording);
    platform::MemoryStore store;
    EXPECT_EQ(play_recorded(std::make_unique<FileInMemory>(recording), "game.rec", console, store), 0);
    EXPECT_EQ(console.lost, std::vector<std::string>{});
    EXPECT_NE(recording.find("\nkey 7 \" \"\n"), std::string::npos) << recording;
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
    const std::string newer = "kestrune-recording 4\ngame \"4.0\"\n";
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
         "kestrune: newer.rec cannot be replayed:\nline 1: made by a newer Kestrune, in format 4; this one reads "
         "format 3.\n"},
        {"a cast is never replaced",
         {"--replay", "good.rec", "--cast", "there.rec"},
         "kestrune: cannot create there.rec:\n"},
        {"no cast of what is not a recording",
         {"--replay", "there.rec", "--cast", "new.cast"},
         "kestrune: there.rec cannot be replayed:\nline 1: not a Kestrune recording.\n"},
        {"a cast needs a replay",
         {"--cast", "new.cast"},
         "kestrune: --cast needs --replay FILE (see kestrune --help)\n"},
        {"a cast or a new recording",
         {"--replay", "good.rec", "--record", "new.rec", "--cast", "new.cast"},
         "kestrune: unexpected argument \"--cast\""},
        {"a new recording or a cast",
         {"--replay", "good.rec", "--cast", "new.cast", "--record", "new.rec"},
         "kestrune: unexpected argument \"--record\""},
        {"no cast file name", {"--replay", "good.rec", "--cast"}, "kestrune: --cast needs a file name"},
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

// The save's own names, however a path spells them, are never a recording's: the save would read
// the recording as a save that did not load, or a save would replace it.
TEST(RecordingEndToEnd, TheSavesNamesAreRefusedHoweverTheyAreSpelled) {
    ScratchDirectory directory;
    const std::string folder = directory.path().filename().string();
    std::filesystem::create_directory(directory.path() / "sub");
    const std::vector<std::string> names = {
        "Kestrune.sav",
        "./Kestrune.sav.bad",
        "Kestrune.sav.bad.3",
        "Kestrune.sav.tmp",
        "Kestrune.sav.tmp-abcdefghijkl",
        "KESTRUNE.SAV.TMP-ABCDEFGHIJKL",
        "kestrune.sav.BAD.12",
        "Kestrune.lock",
        "sub/../Kestrune.sav.bad.2",
        "../" + folder + "/Kestrune.sav",
        (directory.path() / "Kestrune.sav.bad").string(),
    };
    for (const bool save_there : {false, true}) {
        if (save_there) directory.write("Kestrune.sav", "an old save");
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const BinaryRun run = run_game_binary(directory, "7\n", {"--record", name});
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find(":\nthat name belongs to the save, Kestrune.sav.\n"), std::string::npos) << run.err;
            expect_lines_within_80_columns(run.err);
            const std::vector<std::string> left =
                save_there ? std::vector<std::string>{"Kestrune.sav", "sub"} : std::vector<std::string>{"sub"};
            EXPECT_EQ(game_files(directory), left);
        }
    }
    // Nor are they a cast's.
    for (const std::string name : {"Kestrune.sav", "KESTRUNE.LOCK", "sub/../Kestrune.sav.bad.2"}) {
        SCOPED_TRACE(name);
        directory.write("good.rec", record::recording_text(record_answers("7\n")));
        const BinaryRun run = run_game_binary(directory, "", {"--replay", "good.rec", "--cast", name});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "kestrune: cannot create " + name + ":\nthat name belongs to the save, Kestrune.sav.\n");
        EXPECT_EQ(game_files(directory), (std::vector<std::string>{"Kestrune.sav", "good.rec", "sub"}));
        EXPECT_EQ(directory.read("Kestrune.sav"), "an old save");
        std::filesystem::remove(directory.path() / "good.rec");
    }
    // Names that only resemble the save's are recordings like any other.
    for (const std::string name : {"Kestrune.sav.rec", "Kestrune.sav.bad.0", "sub/Kestrune.sav"}) {
        SCOPED_TRACE(name);
        const BinaryRun run = run_game_binary(directory, "7\n", {"--record", name});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(directory.read(name)) << name;
    }
}

// A cast is written whatever the terminal, with nothing on standard output; the verdict ends it and
// is said on standard error. Its pace follows the speed, and a replay that departs still makes one.
TEST(RecordingEndToEnd, AReplayIsWrittenAsACastForAsciinema) {
    ScratchDirectory directory;
    directory.write("Kestrune.sav", "an old save");
    directory.write("good.rec", record::recording_text(record_answers("6\n7\n")));
    std::string departing = record::recording_text(record_answers("6\n7\n"));
    departing.replace(departing.find("answer 1 \"6\""), 12, "answer 1 \"5\"");
    directory.write("departs.rec", departing);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string verdict;
        std::string end;  // the time of the last event, as the cast writes it
    };
    const Case cases[] = {
        {{"--replay", "good.rec", "--cast", "one.cast"},
         0,
         "kestrune: the replay matched all 2 answers and keys of the recording.\n",
         "[10.680000, "},
        {{"--replay", "good.rec", "4", "--cast", "four.cast"},
         0,
         "kestrune: the replay matched all 2 answers and keys of the recording.\n",
         "[2.670000, "},
        {{"--replay", "departs.rec", "--cast", "departs.cast"},
         1,
         "kestrune: the replay departs from the recording after answer 1 \"5\":\n",
         "[7.000000, "},
    };
    std::vector<std::string> files = {"Kestrune.sav", "departs.rec", "good.rec"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const BinaryRun run = run_game_binary(directory, "", c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.verdict, 0), 0u) << run.err;
        const std::string cast = directory.read(c.arguments.back()).value_or("");
        EXPECT_EQ(cast.rfind("{\"version\": 2, \"width\": 80, \"height\": 24", 0), 0u) << cast;
        EXPECT_EQ(cast.find('\r'), std::string::npos) << "a cast has the same line ends everywhere";
        // The verdict in the cast's JSON: its quotes escaped, its line ends after a carriage return.
        std::string verdict;
        for (const char byte : run.err)
            verdict += byte == '"' ? R"(\")" : byte == '\n' ? R"(\r\n)" : std::string(1, byte);
        const std::string last = c.end + R"("o", ")" + verdict + R"("])" + "\n";
        EXPECT_EQ(cast.substr(cast.size() - std::min(cast.size(), last.size())), last);
        files.push_back(c.arguments.back());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(game_files(directory), files);
    }
    EXPECT_EQ(directory.read("Kestrune.sav"), "an old save");
}

// The slowest and the fastest replay are allowed, and nothing beyond them.
TEST(RecordingEndToEnd, AReplaysSpeedRunsFromATenthToAHundred) {
    ScratchDirectory directory;
    directory.write("good.rec", record::recording_text(record_answers("7\n")));
    for (const std::string speed : {"0.1", "100", "1e2"}) {
        const BinaryRun run = run_game_binary(directory, "", {"--replay", "good.rec", speed});
        EXPECT_EQ(run.status, 0) << speed << ": " << run.err;
    }
    for (const std::string speed : {"0.099", "100.01", "-1", "nan"}) {
        const BinaryRun run = run_game_binary(directory, "", {"--replay", "good.rec", speed});
        EXPECT_EQ(run.status, 2) << speed;
        EXPECT_EQ(run.err, "kestrune: unexpected argument \"" + speed + "\" (see kestrune --help)\n");
    }
}

}  // namespace
}  // namespace kestrune::testing
