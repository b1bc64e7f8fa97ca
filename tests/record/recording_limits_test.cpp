// SPDX-License-Identifier: MIT
// What a recording may cost: its limits hold when the game records and when it replays, so that
// the game never writes a recording it would refuse, and what passes one is refused by its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <variant>

#include "platform/no_system/memory_store.hpp"
#include "platform/no_system/scripted_console.hpp"
#include "program/recordings.hpp"
#include "program/replay.hpp"
#include "record/limits.hpp"
#include "record/reader.hpp"
#include "record/recording_file.hpp"
#include "record/writer.hpp"
#include "support/recorded_game.hpp"

namespace kestrune::testing {
namespace {

const std::string header =
    "kestrune-recording 1\n"
    "game \"0.9\"\n"
    "console output=piped clears=form-feeds pauses=go-on\n";

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// A recording's bytes made as they are read: a header, then one line again and again, up to a
// size, without ever holding them.
class RepeatedLines final : public record::RecordingBytes {
public:
    RepeatedLines(std::string line, std::uint64_t size) : line_(std::move(line)), size_(size) {}
    std::optional<std::size_t> read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                       std::string& /*failure*/) override {
        std::size_t count = 0;
        while (count < size && offset + count < size_) {
            const std::uint64_t at = offset + count;
            const std::string& from = at < header.size() ? header : line_;
            const std::size_t start = at < header.size() ? at : (at - header.size()) % line_.size();
            const auto piece =
                static_cast<std::size_t>(std::min<std::uint64_t>({from.size() - start, size - count, size_ - at}));
            std::copy_n(from.data() + start, piece, buffer + count);
            count += piece;
        }
        return count;
    }

private:
    std::string line_;
    std::uint64_t size_;
};

std::string refusal_of(const std::string& text) {
    record::BytesInMemory bytes(text);
    const auto checked = record::check_recording(bytes);
    const auto* error = std::get_if<record::ReadError>(&checked);
    return error == nullptr ? "" : "line " + std::to_string(error->line) + ": " + error->reason;
}

TEST(RecordingLimits, ALineOrAFileBeyondItsLimitIsRefusedByItsLine) {
    const std::string answer = repeated("6 ", record::longest_answer / 2);
    EXPECT_EQ(refusal_of(header + "screen 00000000\nanswer 1 \"" + answer + "\"\n"), "");
    EXPECT_EQ(refusal_of(header + "screen 00000000\nanswer 1 \"" + answer + "6\"\n"),
              "line 5: an answer over the limit of 64 KiB");
    EXPECT_EQ(refusal_of(header + "# " + std::string(record::longest_line, 'x') + "\n"),
              "line 4: a line over the limit of 1 MiB");
    RepeatedLines endless("# " + std::string(4000, 'x') + "\n", record::largest_recording + 7);
    const auto checked = record::check_recording(endless);
    ASSERT_TRUE(std::holds_alternative<record::ReadError>(checked));
    EXPECT_EQ(std::get<record::ReadError>(checked).reason, "the recording goes over the limit of 8 MiB");
}

// Answers on one line whose screens together pass the largest screen: the credits, again and
// again. Recorded, the recording ends there; replayed, a recording cut there matches up to its
// end, and one that goes on is not the game's.
TEST(RecordingLimits, AScreenBeyondItsLimitEndsTheRecordingAndIsRefusedWhereItGoesOn) {
    const std::string credits_again = repeated("0 ", 6000);
    platform::ScriptedConsole console;
    console.type("6\n" + credits_again + "\n6\n7\n");
    platform::MemoryStore store;
    std::string text;
    class Kept final : public platform::NewFile {
    public:
        explicit Kept(std::string& text) : text_(text) {}
        std::string write(std::string_view bytes) override {
            text_ += bytes;
            return {};
        }

    private:
        std::string& text_;
    };
    EXPECT_EQ(play_recorded(std::make_unique<Kept>(text), "big.rec", console, store), 0);
    EXPECT_EQ(console.errors_written(),
              "kestrune: the recording big.rec ends after input 2:\n"
              "the screen after input 2 is over the limit of 4 MiB.\n");
    EXPECT_NE(store.read({".", "Kestrune.sav", "Kestrune.sav"}, 1000).contents, std::nullopt) << "the game went on";
    const std::string last_line = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(last_line.rfind("answer 2 \"0 0 ", 0), 0u) << last_line.substr(0, 40);

    const auto cut = record::read_recording(text);
    ASSERT_TRUE(std::holds_alternative<record::Recording>(cut));
    const ReplayOutcome matched = replay(std::get<record::Recording>(cut));
    EXPECT_EQ(matched.status, 0) << matched.verdict;
    EXPECT_NE(matched.verdict.find("cut short"), std::string::npos) << matched.verdict;

    const auto going_on = record::read_recording(text + "screen 00000000\nanswer 3 \"7\"\n");
    const ReplayOutcome refused = replay(std::get<record::Recording>(going_on));
    EXPECT_EQ(refused.status, 2);
    ASSERT_TRUE(refused.refused);
    EXPECT_EQ(refused.refused->reason, "the screen after input 2 is over the limit of 4 MiB");
}

TEST(RecordingLimits, AnAnswerBeyondItsLimitEndsTheRecordingAndTheGamePlaysOn) {
    platform::ScriptedConsole console;
    console.type("6\n" + std::string(record::longest_answer + 1, '1') + "\n6\n7\n");
    platform::MemoryStore store;
    KeptEvents kept;
    const record::Recording recording = record_game(console, store, 7, &kept);
    // The recording ends with the screen that asked for the answer too long.
    ASSERT_TRUE(std::holds_alternative<record::Screen>(kept.events.back()));
    for (const record::Event& event : kept.events) EXPECT_LE(record::input_number(event), 1);
    EXPECT_NE(console.printed().find("Save and quit"), std::string::npos);
    EXPECT_NE(store.read({".", "Kestrune.sav", "Kestrune.sav"}, 1000).contents, std::nullopt) << "the game went on";
    EXPECT_EQ(replay(recording).status, 0);
}

// A recording that would grow past the largest a recording can be ends before the line that
// would pass it.
TEST(RecordingLimits, ARecordingEndsBeforeItWouldPassTheLargestFile) {
    class Counted final : public platform::NewFile {
    public:
        explicit Counted(std::uint64_t& size) : size_(size) {}
        std::string write(std::string_view bytes) override {
            size_ += bytes.size();
            return {};
        }

    private:
        std::uint64_t& size_;
    };
    std::uint64_t size = 0;
    record::RecordingFile file(std::make_unique<Counted>(size), header);
    const std::string line(60000, '6');
    int number = 0;
    while (file.stopped().empty()) file.take(record::Answer{++number, line, true});
    EXPECT_LE(size, record::largest_recording);
    EXPECT_GT(size + line.size() + 20, record::largest_recording);
    EXPECT_EQ(file.stopped(), "it would go over the limit of 8 MiB");
    EXPECT_EQ(file.stopped_after(), number - 1);
}

}  // namespace
}  // namespace kestrune::testing
