// SPDX-License-Identifier: MIT
// Reading recordings: every event comes back as written, and whatever the game would not have
// written is refused with the number of its line.
#include "record/reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "record/writer.hpp"

namespace kestrune::testing {
namespace {

using record::Event;

const std::string header =
    "kestrune-recording 1\n"
    "game \"0.9\"\n"
    "console output=terminal clears=escapes pauses=wait\n";

// The header of a recording in this game's own format.
const std::string current = "kestrune-recording 2\n" + header.substr(header.find('\n') + 1);

// A save file's text: numbers, one a line, and what no loader would take.
const std::string save_text = "-5\r\n4 \"x\"\n\x7f\n2147483647";

// One recording holds many kinds of event, several with values at their edges. These include the
// largest 32-bit seed, screen values 0 and ffffffff, and a save text with a carriage return, a
// quote, a DEL byte and the largest 32-bit integer. It ends with an End event.
record::Recording every_kind_of_event() {
    record::Recording recording;
    recording.game_version = "0.9";
    recording.console = {true, true, true};
    recording.events = {
        record::Lock{false, platform::LockStatus::held, ""},
        record::Lock{true, platform::LockStatus::not_possible, "Read-only file system"},
        record::SaveFile{record::SaveFile::Kind::rejected, "", save_text},
        record::SaveFile{record::SaveFile::Kind::not_read, "", ""},
        record::Screen{0x0123abcd, ""},
        record::Key{1, "\x1b[A"},
        record::Seed{4294967295u},
        record::Screen{0, ""},
        record::Answer{2, "7 \"x\"", true},
        record::SaveFailed{"cannot write: No space left on device", true},
        record::Advice{"Free some space, then choose 7 again.\n"},
        record::Screen{0xffffffff, ""},
        record::Answer{3, "7", false},
        record::Saved{save_text, "Kestrune.sav.bad", true},
        record::OutputFailed{1234, "Broken pipe"},
        record::InputEnded{},
        record::Screen{42, ""},
        record::End{1},
    };
    return recording;
}

// The recording is written once and then read twice: with line feeds, and with every line feed
// turned into CRLF. Both reads must give back the version, the console, the same number of events
// and each event equal under same_event.
TEST(RecordingReader, EveryEventReadsBackAsWritten) {
    const record::Recording written = every_kind_of_event();
    const std::string text = record::recording_text(written);
    for (const std::string& line_end : {std::string("\n"), std::string("\r\n")}) {
        std::string with_line_ends;
        // Quoting writes line ends inside values as escapes, so only the line ends between lines
        // become CRLF. The carriage return in save_text stays escaped.
        for (const char c : text) with_line_ends += c == '\n' ? line_end : std::string(1, c);
        const auto read = record::read_recording(with_line_ends);
        ASSERT_TRUE(std::holds_alternative<record::Recording>(read)) << std::get<record::ReadError>(read).reason;
        const auto& recording = std::get<record::Recording>(read);
        EXPECT_EQ(recording.game_version, "0.9");
        EXPECT_EQ(recording.console, written.console);
        ASSERT_EQ(recording.events.size(), written.events.size());
        for (std::size_t i = 0; i < written.events.size(); ++i)
            EXPECT_TRUE(record::same_event(written.events[i], recording.events[i]))
                << record::event_line(written.events[i]);
        EXPECT_TRUE(record::is_complete(recording));
    }
}

// Four of the eight flag combinations are each written as a header alone and read back with the
// same flags. A header with no events is a readable recording.
TEST(RecordingReader, EachConsoleBehaviourReadsBack) {
    for (const platform::ConsoleBehaviour console :
         {platform::ConsoleBehaviour{false, false, false}, platform::ConsoleBehaviour{true, false, false},
          platform::ConsoleBehaviour{false, true, true}, platform::ConsoleBehaviour{true, true, false}}) {
        const auto read = record::read_recording(record::recording_header("0.9", console));
        ASSERT_TRUE(std::holds_alternative<record::Recording>(read));
        EXPECT_EQ(std::get<record::Recording>(read).console, console);
    }
}

// A line cut short by a kill has no line end: the recording ends before it.
TEST(RecordingReader, ALastLineWithoutItsLineEndIsLeftOut) {
    // "seed 17" has no line end, so only the screen and the answer count: two events. With no end
    // event, the recording is not complete.
    const auto read = record::read_recording(header + "screen 00000000\nanswer 1 \"1\"\nseed 17");
    ASSERT_TRUE(std::holds_alternative<record::Recording>(read));
    EXPECT_EQ(std::get<record::Recording>(read).events.size(), 2u);
    EXPECT_FALSE(record::is_complete(std::get<record::Recording>(read)));
}

// Each case gives text the reader must refuse, the line where it fails, and whether the refusal
// says a newer format made it.
TEST(RecordingReader, WhatTheGameWouldNotWriteIsRefusedByLine) {
    struct Case {
        std::string text;
        std::size_t line;
        bool newer = false;
    };
    // Versions 4, 4.1 and a twenty-digit number are newer, while 2.x and 2. are only malformed.
    // The language line belongs to format 3 and is refused in format 2. Answer and key numbers
    // must start at 1 and not repeat across the two. Seeds must lie in 0 to 4294967295. A screen
    // value takes exactly eight hex digits with no extra spaces. An unknown line is refused in
    // formats 1 and 2.
    const Case cases[] = {
        {"", 1},
        {"kestrune-recording\n", 1},
        {"kestrune-recording 0\n", 1},
        {"kestrune-recording 1 extra\n", 1},
        {"Kestrune.sav\n", 1},
        {"kestrune-recording 4\ngame \"4.0\"\n", 1, true},
        {"kestrune-recording 4.1\n", 1, true},
        // A language is a line of format 3, a catalog's code.
        {current + "language \"de\"\n", 4},
        {"kestrune-recording 3\n" + current.substr(current.find('\n') + 1) + "language \"d e\"\n", 4},
        {"kestrune-recording 3\n" + current.substr(current.find('\n') + 1) + "language \"\"\n", 4},
        {"kestrune-recording 2.x\n", 1},
        {"kestrune-recording 2.\n", 1},
        {"kestrune-recording 99999999999999999999\n", 1, true},
        // Each of these would be read but for one check; the rest of the file is a recording's.
        {"kestrune-recording 0\n" + header.substr(header.find('\n') + 1), 1},
        {"kestrune-recording -1\n" + header.substr(header.find('\n') + 1), 1},
        {"kestrune-recording 1\ngame \"0.9\"\nconsole output=piped clears=escapes pauses=go-on\n", 3},
        {header + "answer 1z \"\\t3\"\n", 4},
        {header + "seed 3295769780junk\n", 4},
        {header + "answer 0 \"7\"\n", 4},
        {header + "key 0 \" \"\n", 4},
        {header + "answer 1 \"7\"\nanswer 1 \"7\"\n", 5},
        {"kestrune-recording 1\n", 1},
        {"kestrune-recording 1\ngame \"0.9\"\nscreen 00000000\n", 3},
        {"kestrune-recording 1\ngame 0.9\n", 2},
        {"kestrune-recording 1\nconsole output=piped clears=escapes pauses=go-on\n", 2},
        {"kestrune-recording 1\nconsole output=piped clears=form-feeds\n", 2},
        {header + "screen 0000000\n", 4},
        {header + "screen 0000000g\n", 4},
        {header + "screen  00000000\n", 4},
        {header + "screen 00000000 \n", 4},
        {header + "answer 1 1\n", 4},
        {header + "answer 1 \"1\" extra\n", 4},
        {header + "answer 2 \"1\"\n", 4},
        {header + "answer 1 \"1\"\nkey 1 \" \"\n", 5},
        {header + "key 1 \"\"\n", 4},
        {header + "seed -1\n", 4},
        {header + "seed 4294967296\n", 4},
        {header + "lock folder locked\n", 4},
        {header + "lock folder impossible\n", 4},
        {header + "save-file loads\n", 4},
        {header + "save-file not-read\n", 4},
        {current + "save-file loads 1 2 3\n", 4},
        {current + "saved 1 2 3\n", 4},
        {current + "save-file not-read \"x\"\n", 4},
        // An unknown line is refused in a recording of this game's minor version.
        {current + "bogus \"x\"\n", 4},
        {header + "save-file loads" + std::string(76, ' ') + "\n", 4},
        {header + "saved" + std::string(37, ' ') + "\n", 4},
        {header + "save-failed \"x\" unchanged\n", 4},
        {header + "output-failed \"x\"\n", 4},
        {header + "end\n", 4},
        {header + "end 0\nend 0\n", 5},
        {header + "screen 00000000\ngame \"1.0\"\n", 5},
        {header + "bogus\n", 4},
    };
    // Every case must fail as a ReadError, at its line, with the newer-format flag as given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = record::read_recording(c.text);
        ASSERT_TRUE(std::holds_alternative<record::ReadError>(read));
        EXPECT_EQ(std::get<record::ReadError>(read).line, c.line);
        EXPECT_EQ(std::get<record::ReadError>(read).newer_format, c.newer);
    }
}

TEST(RecordingReader, AVersionOfAnySizeAboveThisGamesIsANewerFormat) {
    const auto read = record::read_recording("kestrune-recording 99999999999\ngame \"9.0\"\n");
    ASSERT_TRUE(std::holds_alternative<record::ReadError>(read));
    EXPECT_EQ(std::get<record::ReadError>(read).reason,
              "made by a newer Kestrune, in format 99999999999; this one reads format 3");
    // A 5000-digit version is cut to its first 20 digits and "..." in the reason, while the
    // eleven-digit one above is quoted whole.
    const auto longest = record::read_recording("kestrune-recording " + std::string(5000, '7') + "\n");
    EXPECT_EQ(std::get<record::ReadError>(longest).reason,
              "made by a newer Kestrune, in format " + std::string(20, '7') + "...; this one reads format 3");
}

// The format grows: a newer minor version's lines that this game does not know are skipped, and
// the saves of format 1, values one after another, read as the files they were, whatever their
// number.
TEST(RecordingReader, AFormatGrowsByLinesAReaderMaySkip) {
    const std::string body = "save-file loads \"1\\n2\"\nnote \"a line of a newer minor\"\nscreen 00000000\n";
    // Format 2.7 is a newer minor of format 2, so the unknown note line is skipped, and the
    // save-file and screen lines make the two events.
    const auto newer_minor =
        record::read_recording("kestrune-recording 2.7\n" + current.substr(current.find('\n') + 1) + body);
    ASSERT_TRUE(std::holds_alternative<record::Recording>(newer_minor))
        << std::get<record::ReadError>(newer_minor).reason;
    EXPECT_EQ(std::get<record::Recording>(newer_minor).events.size(), 2u);
    const std::string old_saves = "save-file rejected 1 -2 3\nsaved 4 5 kept \"Kestrune.sav.bad\"\n";
    // In format 1, a save is its values separated by spaces. They read back as one value a line
    // with no final line end, so "1 -2 3" gives "1\n-2\n3", and the name after kept is kept_as.
    const auto format_one = record::read_recording(header + old_saves);
    ASSERT_TRUE(std::holds_alternative<record::Recording>(format_one))
        << std::get<record::ReadError>(format_one).reason;
    const auto& events = std::get<record::Recording>(format_one).events;
    EXPECT_EQ(std::get<record::SaveFile>(events[0]).text, "1\n-2\n3");
    EXPECT_EQ(std::get<record::Saved>(events[1]).text, "4\n5");
    EXPECT_EQ(std::get<record::Saved>(events[1]).kept_as, "Kestrune.sav.bad");
}

// Some editors begin a UTF-8 file with a byte-order mark; it is not part of the first line.
TEST(RecordingReader, AByteOrderMarkAtTheStartIsSkipped) {
    // A byte-order mark before the header is skipped. One before a later line is not, so "# x" is
    // refused there, although a line starting with # is otherwise a comment.
    const auto read = record::read_recording("\xef\xbb\xbf" + header + "screen 00000000\n");
    ASSERT_TRUE(std::holds_alternative<record::Recording>(read));
    EXPECT_EQ(std::get<record::Recording>(read).events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<record::ReadError>(record::read_recording(header + "\xef\xbb\xbf# x\n")));
}

TEST(RecordingReader, CommentsAndEmptyLinesAreSkipped) {
    // The comment and the empty line add no event; only the screen counts.
    const auto read = record::read_recording(header + "# a note\n\nscreen 00000000\n");
    ASSERT_TRUE(std::holds_alternative<record::Recording>(read));
    EXPECT_EQ(std::get<record::Recording>(read).events.size(), 1u);
}

}  // namespace
}  // namespace kestrune::testing
