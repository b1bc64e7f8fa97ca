// SPDX-License-Identifier: MIT
// Replays: every recorded game plays back exactly, a recording cut anywhere replays up to its
// end, a departure names its answer and shows the screen, and a replay touches no file.
#include "program/replay.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <variant>

#include "core/saved_fields.hpp"
#include "program/languages.hpp"
#include "program/replay_views.hpp"
#include "record/reader.hpp"
#include "record/writer.hpp"
#include "support/console_width.hpp"
#include "support/recorded_game.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

// All three console flags are set. terminal_game and the paced viewer use it, and the last two
// tests show what such a console gives: pauses that take a single key, recorded as key events, and
// clears written as escape sequences.
const platform::ConsoleBehaviour terminal{true, true, true};

// A game that goes everywhere: the stats, the forest, the pub, the stores, the arena, and saves.
const std::string long_game = "6\n1\n1\n1\n1\n1\n1\n1\n2\n3\n3\n4\n2\n4\n2\n3\n5\n3\n5\n0\n7\n";

// The recording as its file holds it, read back.
record::Recording through_its_file(const record::Recording& recording) {
    // The recording is written as text and read back, so each replay also checks that the writer's
    // text is one the reader accepts. If the read fails, the expectation reports it and std::get
    // then throws, which ends the test.
    const auto read = record::read_recording(record::recording_text(recording));
    EXPECT_TRUE(std::holds_alternative<record::Recording>(read));
    return std::get<record::Recording>(read);
}

// A recording with one line replaced.
record::Recording edited(const record::Recording& recording, const std::string& from, const std::string& to) {
    std::string text = record::recording_text(recording);
    // Only the first occurrence of from is replaced, so callers pass text that is unique in the
    // recording, such as answer 2 with its quoted value. If from is missing, the expectation fails
    // and replace at npos throws std::out_of_range.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The edited text is read again rather than patched into the events, so each edit must still
    // be a line the reader takes.
    const auto read = record::read_recording(text);
    EXPECT_TRUE(std::holds_alternative<record::Recording>(read)) << text;
    return std::get<record::Recording>(read);
}

// The pieces are typed into the scripted terminal console in order before the game runs, one key
// or one line each, and the game is recorded against the given store.
record::Recording terminal_game(const std::vector<std::string>& pieces, platform::MemoryStore& store) {
    platform::ScriptedConsole console(terminal);
    for (const std::string& piece : pieces) console.type(piece);
    return record_game(console, store, 99);
}

// Each case is a game recorded live against one kind of store, console or input; each must replay
// with status 0 and the matched wording.
TEST(Replay, EveryKindOfRecordedGameReplaysExactly) {
    struct Case {
        const char* name;
        record::Recording recording;
    };
    // Replacing the save fails with this message, and the store offers advice; its case types 7
    // twice, so the game meets the failure and then chooses to save again.
    platform::MemoryStore failing;
    failing.fail(platform::MemoryStore::Step::replace, "Access is denied");
    failing.set_advice("Close the program that holds it, then choose 7 again.\n");
    platform::MemoryStore unreadable;
    unreadable.put("Kestrune.sav", "1");
    unreadable.fail(platform::MemoryStore::Step::read, "Permission denied");
    platform::MemoryStore busy;
    // Locked with an empty argument; the case below calls this state another game holding the
    // folder.
    busy.lock({});
    platform::MemoryStore saved;
    // A character with 5000 gold is written as the game writes saves: its saved values plus their
    // checksum, one number a line. This is what the case calls a save that loads.
    GameState rich;
    rich.gold = 5000;
    std::string save;
    for (const std::int32_t value : with_checksum(saved_values(rich))) save += std::to_string(value) + "\n";
    saved.put("Kestrune.sav", save);
    platform::ScriptedConsole failed_output;
    failed_output.type("6\n7\n");
    // The console's output is set to fail with EPIPE, so this recording covers a game whose output
    // breaks after answers 6 and 7 were typed.
    failed_output.fail_output(EPIPE);
    platform::MemoryStore failed_output_store;
    platform::MemoryStore keys_store;
    const Case cases[] = {
        {"piped, everywhere", record_answers(long_game)},
        {"the input ends", record_answers("1\n1\n")},
        {"letters and an unended last line", record_answers("x\n1 3\n\n7 7")},
        {"a terminal's keys", terminal_game({"\x1b[A", "0\n", "q", "7\n", "\xc3\xa9"}, keys_store)},
        {"a failed save, then a saved one", terminal_game({" ", "7\n", "7\n", " "}, failing)},
        {"an unreadable save", terminal_game({"7\n"}, unreadable)},
        {"another game holds the folder", terminal_game({"7\n"}, busy)},
        {"a save that loads", terminal_game({"2\n", "1\n", "7\n", " "}, saved)},
        {"the output fails", record_game(failed_output, failed_output_store, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayOutcome outcome = replay(through_its_file(c.recording));
        EXPECT_EQ(outcome.status, 0) << outcome.verdict;
        // rfind at position 0 matches only at the start, so this is a starts-with check. Status 0
        // alone would also pass a stopped replay, whose verdict begins differently.
        EXPECT_EQ(outcome.verdict.rfind("kestrune: the replay matched all ", 0), 0u) << outcome.verdict;
    }
}

// Every cut that ends on a whole line must replay with status 0, so a replay that runs out of
// recording counts as matching, not as departing.
TEST(Replay, ARecordingCutAnywhereReplaysUpToItsEnd) {
    platform::MemoryStore store;
    const std::string text =
        record::recording_text(terminal_game({" ", "1\n", "1\n", " ", "1\n", "3\n", "7\n", " "}, store));
    // The first cut ends just after the header's console line, and each later cut adds one more
    // line, the last being the whole recording.
    for (std::size_t end = text.find('\n', text.find("console")); end != std::string::npos;
         end = text.find('\n', end + 1)) {
        const auto read = record::read_recording(text.substr(0, end + 1));
        ASSERT_TRUE(std::holds_alternative<record::Recording>(read));
        const ReplayOutcome outcome = replay(std::get<record::Recording>(read));
        EXPECT_EQ(outcome.status, 0) << text.substr(0, end + 1) << outcome.verdict;
    }
}

TEST(Replay, TheFirstDepartureNamesItsAnswerAndShowsTheScreen) {
    const record::Recording recording = record_answers("6\n1\n3\n7\n");
    std::string screen_after_two;
    int inputs = 0;
    // Inputs are events with a nonzero input number. The last screen line seen while two have been
    // counted is the screen shown after answer 2, which is "1" in this game of 6, 1, 3 and 7.
    for (const record::Event& event : recording.events) {
        if (record::input_number(event) != 0) ++inputs;
        if (inputs == 2 && std::holds_alternative<record::Screen>(event)) screen_after_two = record::event_line(event);
    }
    const std::string end = "end 0\n";
    struct Case {
        const char* name;
        record::Recording recording;
        std::string verdict;
        std::string screen;  // a line of the screen the replay showed
    };
    // Each case edits one line. It gives the verdict's middle, which names the last answer
    // replayed before the departure, and a line the replayed screen must show. Answer 2 as "2"
    // leads into the weapons store instead of the forest. A changed screen line departs after the
    // unchanged answer 2.
    const Case cases[] = {
        {"another answer", edited(recording, "answer 2 \"1\"", "answer 2 \"2\""),
         "after answer 2 \"2\":\nthe screen differs from the recorded one.\n", "T. Ambry's weapons"},
        {"another screen", edited(recording, screen_after_two, "screen 01234567\n"),
         "after answer 2 \"1\":\nthe screen differs from the recorded one.\n", "You decide to go into the forest"},
        {"another end", edited(recording, end, "end 1\n"),
         "after answer 4 \"7\":\nthis game has the end, status 0\nwhere the recording has the end, status 1.\n",
         "Press any key to continue"},
        {"another character saved", edited(recording, R"(saved "2\n2\n)", R"(saved "3\n2\n)"),
         "after answer 4 \"7\":\nthe character saved differs from the recorded one.\n", "7. Save and quit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayOutcome outcome = replay(c.recording);
        EXPECT_EQ(outcome.status, 1);
        // The verdict has a fixed shape: "departs from the recording ", then the answer and what
        // differed, then "This game showed:" and the screen.
        EXPECT_NE(outcome.verdict.find("departs from the recording " + c.verdict + "This game showed:\n"),
                  std::string::npos)
            << outcome.verdict;
        EXPECT_NE(outcome.verdict.find(c.screen), std::string::npos) << outcome.verdict;
        std::istringstream lines(outcome.verdict);
        // Every verdict line, the copied screen included, must be no wider than console_columns as
        // columns() measures it.
        for (std::string line; std::getline(lines, line);) EXPECT_LE(columns(line), console_columns) << line;
    }
}

// A recording keeps its saves as their files' text: one written with Windows' line ends replays
// here, and one whose save has a value more or one fewer, as another version's might, replays up
// to where the two versions part.
TEST(Replay, ASaveOfAnotherSystemOrVersionReplaysUpToWhereTheyPart) {
    platform::MemoryStore store;
    GameState rich;
    rich.gold = 5000;
    std::string save;
    for (const std::int32_t value : with_checksum(saved_values(rich))) save += std::to_string(value) + "\n";
    // The loaded save loses its final line end, so the cases look up two texts separately: save
    // for the file the game loads and written for the one it wrote back.
    save.pop_back();
    store.put("Kestrune.sav", save);
    const record::Recording recording = terminal_game({"6\n", "7\n", " "}, store);
    const std::string written = *store.get("Kestrune.sav");
    // Only line feeds and carriage returns are escaped, as a backslash and n or r, as the
    // recording's quoting writes them. This lets edited find a save's text inside its quoted line.
    const auto quoted_lines = [](const std::string& text) {
        std::string quoted;
        for (const char c : text) quoted += c == '\n' ? std::string("\\n") : c == '\r' ? "\\r" : std::string(1, c);
        return quoted;
    };
    // Each line feed becomes a carriage return and line feed before quoting, so "1\n2" is written
    // with \r\n between the values, as a save written on Windows would be.
    const auto windows = [&](const std::string& text) {
        std::string crlf;
        for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return quoted_lines(crlf);
    };
    struct Case {
        const char* name;
        record::Recording recording;
        int status;
        std::string verdict;
    };
    // Windows line ends in both the loaded and the written save still match. An added saved value
    // departs at the saved character. Dropping the loaded save's first value departs at the start,
    // where the save found no longer agrees.
    const Case cases[] = {
        {"Windows' line ends",
         edited(edited(recording, quoted_lines(save), windows(save)), quoted_lines(written), windows(written)), 0,
         "matched all"},
        {"a value more",
         edited(recording, "saved \"" + quoted_lines(written), "saved \"" + quoted_lines(written + "\n0")), 1,
         "the character saved differs from the recorded one."},
        {"a value fewer",
         edited(recording, "save-file loads \"" + quoted_lines(save),
                "save-file loads \"" + quoted_lines(save.substr(save.find('\n') + 1))),
         1, "this game has the save found at the start\nwhere the recording has the save found at the start."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayOutcome outcome = replay(c.recording);
        EXPECT_EQ(outcome.status, c.status) << outcome.verdict;
        EXPECT_NE(outcome.verdict.find(c.verdict), std::string::npos) << outcome.verdict;
    }
}

// The replayed game speaks the recording's language, and the verdict, told after it, the
// player's: an English game replays for a player of the pseudo-language and matches, and a
// recording that says its game spoke the pseudo-language departs at its first (English) screen.
TEST(Replay, TheGameSpeaksTheRecordingsLanguageAndTheVerdictThePlayers) {
    const record::Recording english = record_answers("6\n7\n");
    // The copy keeps the English events and only claims qps, so its English screens cannot match a
    // game replayed in qps.
    record::Recording said_otherwise = english;
    said_otherwise.language = "qps";
    struct Case {
        const char* name;
        const char* player;
        const record::Recording& recording;
        int status;
        std::string verdict;  // how it begins
    };
    const Case cases[] = {
        {"an English game, a player of qps", "qps", english, 0, "\u27e6"},
        {"a game said to speak qps, an English player", "", said_otherwise, 1,
         "kestrune: the replay departs from the recording before its first answer:\n"
         "the screen differs from the recorded one.\nThis game showed:\n\u27e6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player's language is set before the replay and set back to the default, "", straight
        // after it, so later tests do not run in qps.
        ASSERT_TRUE(use_language_named(c.player));
        const ReplayOutcome outcome = replay(through_its_file(c.recording));
        use_language_named("");
        EXPECT_EQ(outcome.status, c.status) << outcome.verdict;
        // In the first case, the verdict begins with the character that begins qps text, although
        // the game replayed in English.
        EXPECT_EQ(outcome.verdict.rfind(c.verdict, 0), 0u) << outcome.verdict;
    }
}

TEST(Replay, AGameThatGoesOnAfterTheRecordedEndDeparts) {
    const record::Recording recording = record_answers("1\n1\n");
    // The recording ends after answer 2. With "3" in place of "1", the game goes on past that end,
    // and this must give status 1, not the status 0 of a cut recording.
    const ReplayOutcome outcome = replay(edited(recording, "answer 2 \"1\"", "answer 2 \"3\""));
    EXPECT_EQ(outcome.status, 1) << outcome.verdict;
}

TEST(Replay, AReplayTouchesNoFile) {
    // The replay runs with the scratch directory as the working directory. Although long_game
    // saves at its end, afterwards the directory must hold only the old file, with its text
    // unchanged.
    const ScratchDirectory directory;
    directory.write("Kestrune.sav", "an old save");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory.path());
    const ReplayOutcome outcome = replay(record_answers(long_game));
    std::filesystem::current_path(previous);
    EXPECT_EQ(outcome.status, 0) << outcome.verdict;
    EXPECT_EQ(game_files(directory), std::vector<std::string>{"Kestrune.sav"});
    EXPECT_EQ(directory.read("Kestrune.sav"), "an old save");
}

TEST(Replay, ARecordingMadeAnewFromAnUnchangedGameIsTheSame) {
    platform::MemoryStore store;
    // Flushing the save fails, so this game meets a failed flush. The final "k" is typed as the
    // last key.
    store.fail(platform::MemoryStore::Step::flush, "Input/output error");
    const record::Recording recording = terminal_game({" ", "7\n", "7\n", "k"}, store);
    KeptEvents again;
    EXPECT_EQ(record_again(through_its_file(recording), again), 0);
    // The new recording takes this build's format version and the old game version and console, so
    // its text equals the old one only if every event came out the same.
    const record::Recording made_anew{record::format_version, recording.game_version, recording.console, again.events};
    EXPECT_EQ(record::recording_text(made_anew), record::recording_text(recording));
}

TEST(Replay, TheTranscriptMarksClearsAndInputs) {
    platform::MemoryStore store;
    // The last piece, "7" with no line end, is recorded as an unended answer.
    const record::Recording recording = terminal_game({" ", "6\n", "7"}, store);
    platform::ScriptedConsole out;
    // The view prints each replayed screen into out, with the recording's events marked in
    // brackets between them.
    TranscriptView transcript(out);
    EXPECT_EQ(replay(recording, &transcript).status, 0);
    const std::string text = out.printed();
    EXPECT_EQ(text.rfind("Save file checksum incorrect", 0), 0u) << text;
    EXPECT_NE(text.find("Press any key to continue . . . [key 1 \" \"]\nKestrune v"), std::string::npos) << text;
    EXPECT_NE(text.find("Your choice: [answer 2 \"6\"]\n[clear]\n[clear]\nCurrent level: 1\n"), std::string::npos)
        << text;
    // The game finds the end of the input as it reads the 7, and saves all the same.
    EXPECT_NE(text.find("Your choice: [answer 3 \"7\" unended]\n[input-ended]\n[clear]\nWelcome to Kestrune.\n"),
              std::string::npos)
        << text;
    // Since the input had ended, the closing pause has no key after its prompt, only the end mark
    // with status 0.
    const std::string end = "Press any key to continue . . . \n[end 0]\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST(Replay, OnATerminalQStopsAndTheScreensAreCleared) {
    platform::MemoryStore store;
    const record::Recording recording = terminal_game({" ", "6\n", "7\n", " "}, store);
    platform::ScriptedConsole viewer(terminal);
    // Of the four keys the viewer types, q comes last, and the replay stops after answer 2 "6".
    // Status stays 0 because everything replayed up to there matched.
    for (const char* key : {" ", "\n", "+", "q"}) viewer.type(key);
    PacedView paced(viewer, 100);
    const ReplayOutcome outcome = replay(recording, &paced);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.verdict, "kestrune: the replay was stopped after answer 2 \"6\"; it matched up to there.\n");
    // Each of the two clears after that answer is printed as the escape sequences that home the
    // cursor and erase the screen and its scrollback.
    EXPECT_NE(viewer.printed().find("Your choice: 6\n\x1b[H\x1b[2J\x1b[3J\x1b[H\x1b[2J\x1b[3JCurrent level: 1\n"),
              std::string::npos)
        << viewer.printed();
}

}  // namespace
}  // namespace kestrune::testing
