// SPDX-License-Identifier: MIT
// A replay written for asciinema: the terminal's text as a JSON string, the screens held as the
// paced replay holds them at the same speed, the verdict last, and a cast that stops the replay
// where it cannot go on: a failed write, or the largest cast.
#include "program/cast_view.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/no_system/memory_store.hpp"
#include "platform/no_system/scripted_console.hpp"
#include "program/replay.hpp"
#include "program/replay_views.hpp"
#include "record/limits.hpp"
#include "support/recorded_game.hpp"

namespace kestrune::testing {
namespace {

const platform::ConsoleBehaviour terminal{true, true, true};
const std::string header = "{\"version\": 2, \"width\": 80, \"height\": 24, \"title\": \"Kestrune\"}\n";

// A file in memory that keeps what is written, or counts it and keeps its end, and can fail its
// nth write.
class FileInMemory final : public platform::NewFile {
public:
    explicit FileInMemory(std::string& text, bool keep = true, int failing_write = 0)
        : text_(text), keep_(keep), failing_write_(failing_write) {}
    std::string write(std::string_view bytes) override {
        if (++writes_ == failing_write_) return "No space left on device";
        text_ += bytes;
        if (!keep_) {
            size_ += bytes.size();
            text_.erase(0, text_.size() - std::min<std::size_t>(text_.size(), 64));
        }
        return {};
    }
    std::uint64_t size() const { return keep_ ? text_.size() : size_; }

private:
    std::string& text_;
    bool keep_;
    int failing_write_;
    int writes_ = 0;
    std::uint64_t size_ = 0;
};

record::Recording terminal_game(const std::vector<std::string>& pieces) {
    platform::ScriptedConsole console(terminal);
    for (const std::string& piece : pieces) console.type(piece);
    platform::MemoryStore store;
    return record_game(console, store, 99);
}

// The lines of a cast, without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The time of an event's line, in microseconds, as it is written: "[12.345678, ...".
long long microseconds_of(const std::string& line) {
    const std::size_t point = line.find('.');
    return std::stoll(line.substr(1, point - 1)) * 1000000 + std::stoll(line.substr(point + 1, 6));
}

// The paced replay's terminal, whose player never presses a key: the waits it is asked for.
class WaitingTerminal final : public platform::Console {
public:
    std::vector<int> waits;

    platform::ConsoleBehaviour behaviour() const override { return terminal; }
    void prepare() override {}
    void restore() override {}
    std::size_t read(char* /*buffer*/, std::size_t /*capacity*/) override { return 0; }
    std::string input_failure() const override { return {}; }
    bool write(std::string_view /*text*/) override { return true; }
    bool flush() override { return true; }
    std::string output_failure() const override { return {}; }
    void report(std::string_view /*message*/) override {}
    std::optional<std::string> wait_for_key() override { return std::nullopt; }
    std::optional<std::string> key_within(int milliseconds) override {
        waits.push_back(milliseconds);
        return std::nullopt;
    }
    void hold_window_before_exit() override {}
};

// Between two outputs the cast waits as long as the paced replay waits on a terminal at the same
// speed, which sets a timer of that wait, rounded down, and one millisecond more.
TEST(Cast, EachScreenIsHeldAsThePacedReplayHoldsIt) {
    const record::Recording recording = terminal_game({" ", "6\n", "2\n", "1\n", "7\n", " "});
    for (const double speed : {1.0, 2.5, 0.25}) {
        SCOPED_TRACE(speed);
        WaitingTerminal waiting;
        PacedView paced(waiting, speed);
        ASSERT_EQ(replay(recording, &paced).status, 0);

        std::string text;
        CastView cast(std::make_unique<FileInMemory>(text), speed);
        const ReplayOutcome outcome = replay(recording, &cast);
        cast.end_with(outcome.verdict);
        ASSERT_EQ(outcome.status, 0);
        const std::vector<std::string> lines = lines_of(text);
        ASSERT_GT(lines.size(), waiting.waits.size());
        EXPECT_EQ(lines[0] + "\n", header);
        EXPECT_EQ(lines[1].rfind("[0.000000, \"o\", \"Save file checksum incorrect", 0), 0u) << lines[1];

        // The time moves on once per screen, after it; the verdict comes once the last one has been held.
        std::vector<long long> steps;
        for (std::size_t at = 2; at < lines.size(); ++at) {
            const long long step = microseconds_of(lines[at]) - microseconds_of(lines[at - 1]);
            if (step != 0) steps.push_back(step);
        }
        ASSERT_EQ(steps.size(), waiting.waits.size());
        for (std::size_t at = 0; at < steps.size(); ++at)
            EXPECT_NEAR(static_cast<double>(steps[at]) / 1000, waiting.waits[at] - 1, 1) << "wait " << at;
        const std::string verdict = R"(kestrune: the replay matched all 6 answers and keys of the recording.\r\n"])";
        EXPECT_EQ(lines.back().substr(lines.back().find(R"(, "o", ")") + 8), verdict);
    }
    // At speed 1, 800 ms and 120 ms for each line end: the first screen has 18, the village 14.
    std::string text;
    CastView cast(std::make_unique<FileInMemory>(text), 1);
    replay(recording, &cast);
    EXPECT_EQ(lines_of(text)[2].rfind(R"([2.960000, "o", "\r\nKestrune v0.9\r\n)", 0), 0u) << lines_of(text)[2];
    EXPECT_EQ(lines_of(text)[3].rfind(R"([5.440000, "o", "6\r\n"])", 0), 0u) << lines_of(text)[3];
}

// What the terminal receives, as a JSON string holds it: line feeds after a carriage return, the
// game's clearing sequence, escapes for what JSON does not take as it is, and UTF-8.
TEST(Cast, TheTerminalsTextIsWrittenAsAJsonString) {
    struct Case {
        record::Event event;
        std::string data;
    };
    const Case cases[] = {
        {record::Screen{0, "Your choice: "}, "Your choice: "},
        {record::Screen{0, "one\ntwo\n\nthree"}, R"(one\r\ntwo\r\n\r\nthree)"},
        {record::Screen{0, "before\f\fafter"}, R"(before\u001b[H\u001b[2J\u001b[3J\u001b[H\u001b[2J\u001b[3Jafter)"},
        {record::Screen{0, R"(say "hi" \ /)"}, R"(say \"hi\" \\ /)"},
        {record::Screen{0, "\t\r\x01\x1f\x7f"}, R"(\u0009\u000d\u0001\u001f\u007f)"},
        {record::Screen{0, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"}, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {record::Screen{0, "\xff|\xc3|\xed\xa0\x80"}, "\xef\xbf\xbd|\xef\xbf\xbd|\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        // An answer appears as the terminal showed it as it was typed, its escapes written visibly.
        {record::Answer{1, "1\x1b]0;x\x07\"", true}, R"(1\\e]0;x\\x07\\\"\r\n)"},
        {record::Key{1, " "}, ""},
        {record::InputEnded{}, ""},
        {record::End{0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        std::string text;
        CastView cast(std::make_unique<FileInMemory>(text), 1);
        cast.take(c.event);
        EXPECT_EQ(text, header + (c.data.empty() ? "" : "[0.000000, \"o\", \"" + c.data + "\"]\n"));
    }
}

// A cast that cannot be written stops the replay at once, and nothing more reaches the file.
TEST(Cast, AFailedWriteEndsTheCastAndTheReplay) {
    const record::Recording recording = terminal_game({" ", "6\n", "7\n", " "});
    std::string text;
    CastView cast(std::make_unique<FileInMemory>(text, true, 3), 1);
    const ReplayOutcome outcome = replay(recording, &cast);
    EXPECT_EQ(outcome.verdict, "kestrune: the replay was stopped after key 1; it matched up to there.\n");
    cast.end_with(outcome.verdict);
    EXPECT_EQ(cast.failure(), "No space left on device");
    EXPECT_TRUE(cast.stopped());
    ASSERT_EQ(lines_of(text).size(), 2u) << text;
    EXPECT_EQ(lines_of(text)[1].rfind("[0.000000, \"o\", \"Save file checksum incorrect", 0), 0u);
}

// The largest cast is never passed: the cast ends with the last whole event that fits, and says
// after which input; the verdict still comes last where it fits.
TEST(Cast, ACastEndsBeforeItWouldPassTheLargestCast) {
    std::string last;
    auto file = std::make_unique<FileInMemory>(last, false);
    const FileInMemory& kept = *file;
    CastView cast(std::move(file), 1);
    const std::string screen(record::largest_screen, 'a');
    int input = 0;
    for (std::uint64_t written = 0; !cast.stopped() && written <= record::largest_cast; written += screen.size()) {
        cast.take(record::Screen{0, screen});
        if (!cast.stopped()) cast.take(record::Key{++input, " "});
    }
    EXPECT_LE(kept.size(), record::largest_cast);
    EXPECT_GT(kept.size(), record::largest_cast - record::largest_screen - 100);
    EXPECT_TRUE(last.ends_with("aaa\"]\n")) << last;
    EXPECT_EQ(cast.cut(), "it would go over the limit of 64 MiB");
    EXPECT_EQ(cast.cut_after(), input);
    EXPECT_EQ(cast.failure(), "");
    // After the 15 screens that fit, of one line each and held 800 ms.
    cast.end_with("kestrune: the verdict\n");
    const std::string verdict = R"([12.000000, "o", "kestrune: the verdict\r\n"])";
    EXPECT_TRUE(last.ends_with("aaa\"]\n" + verdict + "\n")) << last;
    EXPECT_EQ(cast.cut(), "it would go over the limit of 64 MiB");
}

}  // namespace
}  // namespace kestrune::testing
