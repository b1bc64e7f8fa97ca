// SPDX-License-Identifier: MIT
// Recording a game: the answers as typed whatever the input's blocks, the keys, the screens alike
// whatever the clears, the store's answers, a failed output, and each screen kept before the game
// waits.
#include "record/recording_console.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/save_file.hpp"
#include "record/writer.hpp"
#include "support/recorded_game.hpp"

namespace kestrune::testing {
namespace {

// The behaviour with all three flags set; the clears test records the same input under it and
// under a behaviour with only the first flag set, and expects the same screens.
const platform::ConsoleBehaviour terminal{true, true, true};

// Joins the text line of each event in recording order, so two recordings compare equal exactly
// when every event writes the same line.
std::string lines_of(const record::Recording& recording) {
    std::string text;
    for (const record::Event& event : recording.events) text += record::event_line(event);
    return text;
}

// Keeps, in their recorded order, the events holding one alternative of the event variant; the
// result is empty when none do.
template <typename Kind>
std::vector<Kind> all(const record::Recording& recording) {
    std::vector<Kind> found;
    for (const record::Event& event : recording.events)
        if (const auto* kind = std::get_if<Kind>(&event)) found.push_back(*kind);
    return found;
}

// A pipe hands the game its answers in one block, a terminal line by line: alike in a recording.
TEST(RecordingConsole, AnswersAreRecordedByLineWhateverTheBlocks) {
    // The last answer has no line feed, so it is recorded unended: for "7", the line is "7" with
    // `ended` false, and adding no "\n" rebuilds the typed text. The empty third answer is the
    // line "" ended.
    const std::vector<std::string> lines = {"6\n", "x 0\n", "\n", "1 3\n", "7"};
    platform::ScriptedConsole typed;
    for (const std::string& line : lines) typed.type(line);
    platform::MemoryStore store;
    // Both recordings take the same last argument, 7, so only the way the input arrives differs
    // between them.
    const record::Recording by_line = record_game(typed, store, 7);
    const record::Recording in_a_block = record_answers("6\nx 0\n\n1 3\n7", {}, 7);
    EXPECT_EQ(lines_of(by_line), lines_of(in_a_block));
    const std::vector<record::Answer> answers = all<record::Answer>(in_a_block);
    ASSERT_EQ(answers.size(), lines.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // Answer numbers start at 1 and rise by one per answer.
        EXPECT_EQ(answers[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(answers[i].line + (answers[i].ended ? "\n" : ""), lines[i]);
    }
}

// Escapes and form feeds are one kind of clear to a recording, so the screens compare alike.
TEST(RecordingConsole, KeysAreRecordedAndScreensCompareAlikeWhateverTheClears) {
    std::vector<std::vector<record::Screen>> screens;
    for (const platform::ConsoleBehaviour behaviour : {terminal, platform::ConsoleBehaviour{true, false, false}}) {
        platform::ScriptedConsole console(behaviour);
        // Keys and answers share one count: the key "é" is input 1, "0" is 2, the escape is 3, "7"
        // is 4 and the space is 5, which is why the escape key is number 3.
        for (const char* piece : {"\xc3\xa9", "0\n", "\x1b[A", "7\n", " "}) console.type(piece);
        platform::MemoryStore store;
        const record::Recording recording = record_game(console, store, 7);
        const std::vector<record::Key> keys = all<record::Key>(recording);
        // Only the three keys are counted; the answers "0" and "7" are answers, not keys.
        ASSERT_EQ(keys.size(), 3u);
        EXPECT_EQ(keys[0].bytes, "\xc3\xa9");
        EXPECT_EQ(keys[1].bytes, "\x1b[A");
        EXPECT_EQ(keys[1].number, 3);
        EXPECT_EQ(keys[2].bytes, " ");
        screens.push_back(all<record::Screen>(recording));
    }
    // Both behaviours must give the same number of screens, with equal digests and texts one by
    // one.
    ASSERT_EQ(screens[0].size(), screens[1].size());
    for (std::size_t i = 0; i < screens[0].size(); ++i) {
        EXPECT_EQ(screens[0][i].digest, screens[1][i].digest);
        EXPECT_EQ(screens[0][i].text, screens[1][i].text);
    }
    // The screen of answer 2 ("0"): the village's clear, then the credits.
    EXPECT_EQ(screens[0][2].text.rfind("\fWelcome to Kestrune", 0), 0u) << screens[0][2].text;
}

TEST(RecordingConsole, TheStoresAnswersAreRecorded) {
    platform::ScriptedConsole console;
    console.type("7\n7\n");
    platform::MemoryStore store;
    // The saved text is no valid save, the first write fails with that message, and the store
    // offers advice for the player.
    store.put("Kestrune.sav", "12 abc");
    store.fail(platform::MemoryStore::Step::write, "No space left on device");
    store.set_advice("Make room, then choose 7 again.\n");
    const record::Recording recording = record_game(console, store, 7);

    // The lock is taken and the rejected save is reported before any screen is recorded.
    EXPECT_EQ(lines_of(recording).rfind("lock folder held\nsave-file rejected \"12 abc\"\n", 0), 0u);
    const std::vector<record::SaveFile> found = all<record::SaveFile>(recording);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "12 abc");
    const std::vector<record::SaveFailed> failed = all<record::SaveFailed>(recording);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].reason, "cannot write: No space left on device");
    EXPECT_TRUE(failed[0].old_file_unchanged);
    ASSERT_EQ(all<record::Advice>(recording).size(), 1u);
    EXPECT_EQ(all<record::Advice>(recording)[0].text, "Make room, then choose 7 again.\n");
    const std::vector<record::Saved> saved = all<record::Saved>(recording);
    ASSERT_EQ(saved.size(), 1u);
    // The one successful save is recorded with the text the store holds after the game, and the
    // rejected file is kept under another name.
    EXPECT_EQ(saved[0].text, *store.get("Kestrune.sav"));
    EXPECT_EQ(saved[0].kept_as, "Kestrune.sav.bad");
    EXPECT_TRUE(std::holds_alternative<record::End>(recording.events.back()));
    EXPECT_EQ(std::get<record::End>(recording.events.back()).status, 0);
}

TEST(RecordingConsole, ALockHeldByAnotherGameAndAnUnreadableSaveAreRecorded) {
    platform::MemoryStore store;
    // The lock is held as if by another game, so the recording holds only the lock, one screen and
    // an end with status 1.
    store.lock({});
    platform::ScriptedConsole console;
    EXPECT_EQ(lines_of(record_game(console, store, 7)), "lock folder busy\nscreen 811c9dc5\nend 1\n");
    store.unlock();
    store.put("Kestrune.sav", "1");
    // With the lock free, a read failure is recorded with the store's own words before the same
    // screen and end.
    store.fail(platform::MemoryStore::Step::read, "Permission denied");
    EXPECT_EQ(lines_of(record_game(console, store, 7)),
              "lock folder held\nsave-file unreadable \"Permission denied\"\nscreen 811c9dc5\nend 1\n");
}

TEST(RecordingConsole, TheFirstFailedWriteIsRecordedWithItsPlace) {
    platform::ScriptedConsole console;
    console.type("6\n");
    console.type("7\n");
    // The output fails once the first answer is taken: the stats screen is never shown.
    class FailAfterFirstAnswer : public record::Sink {
    public:
        explicit FailAfterFirstAnswer(platform::ScriptedConsole& console) : console_(console) {}
        // Every answer fails the output again, yet the recording holds one OutputFailed, the
        // first; offset 0 means none of the output after the answer was written.
        void take(const record::Event& event) override {
            if (std::holds_alternative<record::Answer>(event)) console_.fail_output(EPIPE);
        }

    private:
        platform::ScriptedConsole& console_;
    } failing(console);
    platform::MemoryStore store;
    const record::Recording recorded = record_game(console, store, 7, &failing);
    const std::vector<record::OutputFailed> failed = all<record::OutputFailed>(recorded);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].offset, 0u);
    EXPECT_EQ(failed[0].reason, std::strerror(EPIPE));
    EXPECT_EQ(std::get<record::End>(recorded.events.back()).status, 1);
}

// A sink that notes where the flushes came: a screen must be kept before the game waits for the
// input after it, or a killed game would lose it.
class FlushNotes : public record::Sink {
public:
    // An event with a nonzero input number is an answer or a key; one arriving while the last
    // screen is unflushed is counted as a screen the game could lose.
    void take(const record::Event& event) override {
        if (std::holds_alternative<record::Screen>(event)) unflushed_screen = true;
        if (record::input_number(event) != 0 && unflushed_screen) ++inputs_after_an_unflushed_screen;
    }
    void flush() override { unflushed_screen = false; }
    bool unflushed_screen = false;
    int inputs_after_an_unflushed_screen = 0;
};

TEST(RecordingConsole, EachScreenIsKeptBeforeTheGameWaits) {
    platform::ScriptedConsole console(terminal);
    // Keys and answers alternate so that the game waits in both ways after a screen.
    for (const char* piece : {" ", "6\n", "0\n", "k", "7\n", "k"}) console.type(piece);
    FlushNotes notes;
    platform::MemoryStore store;
    record_game(console, store, 7, &notes);
    EXPECT_EQ(notes.inputs_after_an_unflushed_screen, 0);
    // The last screen is also flushed before the recording ends.
    EXPECT_FALSE(notes.unflushed_screen);
}

}  // namespace
}  // namespace kestrune::testing
