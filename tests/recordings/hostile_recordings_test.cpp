// SPDX-License-Identifier: MIT
// The hostile recordings of hostile/, each replayed by the built game (under wine, kestrune.exe):
// what a stranger's file holds is shown as text. Whatever it tries, the replay ends with the status
// hostile.list gives, no control character reaches its output or its errors, and no line of them
// passes for a mark of the transcript or for the verdict.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "recordings/recorded_files.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

const std::string folder = recordings_folder + "/hostile";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(HostileRecordingsEndToEnd, AreShownAsTextAndEndAsListed) {
    const std::vector<Hostile> listed = listed_hostile_recordings();
    ASSERT_FALSE(listed.empty()) << folder << "/hostile.list";
    for (const Hostile& hostile : listed) {
        SCOPED_TRACE(hostile.name);
        const std::string recording = contents_of(folder + "/" + hostile.name + ".rec");
        ASSERT_FALSE(recording.empty());
        ScratchDirectory directory;
        directory.write("hostile.rec", recording);
        const BinaryRun replayed = run_game_binary(directory, "", {"--replay", "hostile.rec"});
        EXPECT_EQ(replayed.status, hostile.status) << replayed.err;
        EXPECT_EQ(control_characters_in(replayed.out), "");
        EXPECT_EQ(control_characters_in(replayed.err), "") << replayed.err;
        // The verdict is the first line of the errors, and no other line reads as one.
        int verdicts = 0;
        for (const std::string& line : lines_of(replayed.err)) verdicts += line.rfind("kestrune:", 0) == 0 ? 1 : 0;
        EXPECT_EQ(verdicts, 1) << replayed.err;
        // The transcript's end is its last line, and no line of the store's words passes for a mark.
        const std::vector<std::string> lines = lines_of(replayed.out);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind("[end ", 0) == 0) {
                EXPECT_EQ(i + 1, lines.size()) << lines[i];
            }
            EXPECT_EQ(lines[i].find("[clear]"), lines[i] == "[clear]" ? 0 : std::string::npos) << lines[i];
        }
        EXPECT_EQ(game_files(directory), std::vector<std::string>{"hostile.rec"}) << "a replay touches no file";
    }
}

}  // namespace
}  // namespace kestrune::testing
