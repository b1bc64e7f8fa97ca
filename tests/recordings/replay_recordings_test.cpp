// SPDX-License-Identifier: MIT
// Every recorded game of recordings.list replayed by the built game (under wine, kestrune.exe):
// it must do all that its recording holds and show exactly the transcript kept beside it. Where
// a rule has changed, the failure names the answer after which the two games part, and shows the
// screen the transcript holds there and the screen this game showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recordings/recorded_files.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

const std::string& folder = recordings_folder;

// Where two transcripts part: the input mark that precedes it, and what each showed after that
// input, up to the next one.
struct Parting {
    std::string after;  // "answer 57 "1"", or "the start"
    std::string expected;
    std::string produced;
};

bool is_input_mark(const std::string& text, std::size_t at) {
    return text.compare(at, 8, "[answer ") == 0 || text.compare(at, 5, "[key ") == 0;
}

// The start of the last input mark that begins before `end`, or npos.
std::size_t last_mark_before(const std::string& text, std::size_t end) {
    for (std::size_t at = text.rfind('[', end == 0 ? 0 : end - 1); at != std::string::npos && at > 0;
         at = text.rfind('[', at - 1))
        if (is_input_mark(text, at)) return at;
    return is_input_mark(text, 0) ? 0 : std::string::npos;
}

// The text from `start` up to the end of the line of the first input mark after `from`.
std::string shown_from(const std::string& text, std::size_t start, std::size_t from) {
    std::size_t end = text.size();
    for (std::size_t at = text.find('[', from); at != std::string::npos; at = text.find('[', at + 1)) {
        if (is_input_mark(text, at)) {
            end = std::min(text.find('\n', at), text.size());
            break;
        }
    }
    return text.substr(start, end - start) + "\n";
}

Parting parting(const std::string& expected, const std::string& produced) {
    const auto first_difference = std::mismatch(expected.begin(), expected.end(), produced.begin(), produced.end());
    const auto at = static_cast<std::size_t>(first_difference.first - expected.begin());
    const std::size_t mark = last_mark_before(expected, at);
    Parting parted;
    std::size_t start = 0;
    if (mark == std::string::npos) {
        parted.after = "the start";
    } else {
        const std::size_t close = expected.find("]\n", mark);
        parted.after = expected.substr(mark + 1, close - mark - 1);
        start = close + 2;
    }
    parted.expected = shown_from(expected, start, at);
    parted.produced = shown_from(produced, start, at);
    return parted;
}

class RecordingsEndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordingsEndToEnd, ReplaysAsRecordedAndShowsItsTranscript) {
    const std::string name = GetParam();
    const std::string recording = contents_of(folder + "/" + name + ".rec");
    const std::string transcript = contents_of(folder + "/" + name + ".txt");
    ASSERT_FALSE(recording.empty()) << folder << "/" << name << ".rec is missing";
    ASSERT_FALSE(transcript.empty()) << folder << "/" << name << ".txt is missing";

    ScratchDirectory directory;
    directory.write("game.rec", recording);
    const BinaryRun replayed = run_game_binary(directory, "", {"--replay", "game.rec"});
    if (replayed.out != transcript) {
        const Parting parted = parting(transcript, replayed.out);
        ADD_FAILURE() << "The replay of " << name << " parts from its transcript after " << parted.after << ".\n"
                      << "The transcript shows:\n"
                      << parted.expected << "This game showed:\n"
                      << parted.produced << "The replay said:\n"
                      << replayed.err << "After a change made on purpose, tools/rerecord.sh records the games anew.";
    }
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err.rfind("kestrune: the replay matched all ", 0), 0u) << replayed.err;
    EXPECT_EQ(game_files(directory), std::vector<std::string>{"game.rec"}) << "a replay touches no file";
}

// A recording of format 1, which held its saves as values rather than files' text, is still read:
// this game replays it as far as its rules have not changed since.
TEST(RecordingsEndToEnd, AFormatOneRecordingIsStillReplayed) {
    ScratchDirectory directory;
    directory.write("game.rec", contents_of(folder + "/format-1/save-fails-1.rec"));
    const BinaryRun replayed = run_game_binary(directory, "", {"--replay", "game.rec"});
    EXPECT_NE(replayed.status, 2) << replayed.err;
    EXPECT_EQ(replayed.err.find("before its first answer"), std::string::npos) << replayed.err;
    EXPECT_NE(replayed.out.find("could not save"), std::string::npos) << "the replay reached the failed save";
}

INSTANTIATE_TEST_SUITE_P(Listed, RecordingsEndToEnd, ::testing::ValuesIn(listed_recordings()),
                         [](const ::testing::TestParamInfo<std::string>& listed) { return test_name(listed.param); });

}  // namespace
}  // namespace kestrune::testing
