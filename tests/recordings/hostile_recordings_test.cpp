// SPDX-License-Identifier: MIT
// The hostile recordings of hostile/, each replayed by the built game (under wine, kestrune.exe):
// what a stranger's file holds is shown as text. Whatever it tries, the replay ends with the status
// hostile.list gives, no control character reaches its output or its errors, and no line of them
// passes for a mark of the transcript or for the verdict.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

const std::string folder = std::string(KESTRUNE_RECORDINGS) + "/hostile";

struct Hostile {
    std::string name;
    int status = 0;
};

std::vector<Hostile> listed_hostile_recordings() {
    std::ifstream list(folder + "/hostile.list");
    std::vector<Hostile> listed;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Hostile hostile;
        words >> hostile.name >> hostile.status;
        listed.push_back(hostile);
    }
    return listed;
}

// The bytes that a terminal would obey: C0 but the line feed, DEL, and the C1 range in UTF-8.
std::string control_characters_in(const std::string& text) {
    std::string found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool c1 = byte == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9f &&
                        static_cast<unsigned char>(text[at + 1]) >= 0x80;
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f || c1) found += "at " + std::to_string(at) + "; ";
    }
    return found;
}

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
        std::ifstream file(folder + "/" + hostile.name + ".rec", std::ios::binary);
        std::ostringstream recording;
        recording << file.rdbuf();
        ASSERT_FALSE(recording.str().empty());
        ScratchDirectory directory;
        directory.write("hostile.rec", recording.str());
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
