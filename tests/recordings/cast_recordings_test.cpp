// SPDX-License-Identifier: MIT
// Every recorded game and every hostile recording written as a cast by the built game: the cast
// holds to the format's documentation, shows the replay's transcript with no control character
// but the game's clears and tabs, and the real asciinema (Debian's) accepts it: `asciinema cat` and
// `asciinema play` show that text. They open /dev/tty, so they run in a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "core/dialogue.hpp"
#include "recordings/recorded_files.hpp"
#include "support/asciicast.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

// The text of a terminal as the tests compare it: without carriage returns (the cast sends one
// before each line feed, and a pseudo-terminal adds its own) and with each clearing sequence as
// a form feed, as in a transcript.
std::string terminal_text(const std::string& shown) {
    std::string text;
    for (std::size_t at = 0; at < shown.size();) {
        if (shown.compare(at, clear_sequence.size(), clear_sequence) == 0) {
            text += '\f';
            at += clear_sequence.size();
        } else {
            if (shown[at] != '\r') text += shown[at];
            ++at;
        }
    }
    return text;
}

// The end of a mark that starts at `at` ("[answer 3 "1" unended]"), past its quoted text.
std::size_t end_of_mark(const std::string& text, std::size_t at) {
    at = text.find('"', at) + 1;
    while (text[at] != '"') at += text[at] == '\\' ? 2u : 1u;
    return text.find(']', at) + 1;
}

// Both texts in one form. The transcript's marks become what a terminal showed: an answer its
// typed text, a key nothing, a clear a form feed, and the other marks, which have lines of their
// own, nothing. The transcript ends the line before such a mark where the screen had not ended
// it, so one line end is dropped before each clear and at the end, in both texts.
std::string compared(const std::string& text, bool transcript) {
    std::string plain = transcript ? "" : text;
    for (std::size_t at = 0; transcript && at < text.size();) {
        const bool line_start = at == 0 || text[at - 1] == '\n';
        if (line_start && text.compare(at, 8, "[clear]\n") == 0) {
            plain += '\f';
            at += 8;
        } else if (line_start && (text.compare(at, 14, "[input-ended]\n") == 0 || text.compare(at, 5, "[end ") == 0 ||
                                  text.compare(at, 15, "[output-failed ") == 0)) {
            at = text.find('\n', at) + 1;
        } else if (text.compare(at, 8, "[answer ") == 0) {
            const std::size_t open = text.find('"', at) + 1;
            const std::size_t end = end_of_mark(text, at);
            plain += text.substr(open, text.rfind('"', end) - open);
            at = end;
        } else if (text.compare(at, 5, "[key ") == 0) {
            at = end_of_mark(text, at);
        } else {
            plain += text[at++];
        }
    }
    std::string form;
    for (const char c : plain) {
        if (c == '\f' && !form.empty() && form.back() == '\n') form.pop_back();
        form += c;
    }
    if (!form.empty() && form.back() == '\n') form.pop_back();
    return form;
}

// What a terminal shows of the text, which must end with the verdict: the screens before it.
std::string screens_before(const std::string& shown, const std::string& verdict) {
    std::string text = terminal_text(shown);
    if (text.size() < verdict.size() || text.compare(text.size() - verdict.size(), verdict.size(), verdict) != 0) {
        ADD_FAILURE() << "no verdict at the end:\n"
                      << text.substr(text.size() - std::min<std::size_t>(text.size(), 400));
        return text;
    }
    return text.substr(0, text.size() - verdict.size());
}

bool asciinema_is_here() { return std::system("command -v asciinema >/dev/null && command -v script >/dev/null") == 0; }

// What `asciinema COMMAND game.cast` writes on a pseudo-terminal, and whether it succeeded. Its
// settings go to the scratch folder, not to the home folder.
std::optional<std::string> shown_by_asciinema(const ScratchDirectory& directory, const std::string& command) {
    const std::string folder = directory.path().string();
    const std::string line = "cd '" + folder + "' && HOME='" + folder + "' script -qec 'asciinema " + command +
                             " game.cast' /dev/null </dev/null >asciinema.out 2>asciinema.err";
    const bool succeeded = std::system(line.c_str()) == 0;
    EXPECT_EQ(directory.read("asciinema.err"), "") << command;
    if (!succeeded) return std::nullopt;
    return directory.read("asciinema.out");
}

struct Recorded {
    std::string name;
    std::string file;
    int status = 0;  // of its replay
};

std::vector<Recorded> recordings_to_cast() {
    std::vector<Recorded> recordings;
    for (const std::string& name : listed_recordings())
        recordings.push_back({name, recordings_folder + "/" + name + ".rec", 0});
    for (const Hostile& hostile : listed_hostile_recordings())
        recordings.push_back(
            {"hostile " + hostile.name, recordings_folder + "/hostile/" + hostile.name + ".rec", hostile.status});
    return recordings;
}

void PrintTo(const Recorded& recorded, std::ostream* out) { *out << recorded.name; }

class CastsInAsciinema : public ::testing::TestWithParam<Recorded> {};

TEST_P(CastsInAsciinema, ShowTheTranscriptsText) {
    const Recorded& recorded = GetParam();
    ScratchDirectory directory;
    directory.write("game.rec", contents_of(recorded.file));
    const BinaryRun transcript = run_game_binary(directory, "", {"--replay", "game.rec"});
    const BinaryRun made = run_game_binary(directory, "", {"--replay", "game.rec", "--cast", "game.cast"});
    EXPECT_EQ(transcript.status, recorded.status) << transcript.err;
    EXPECT_EQ(made.status, recorded.status) << made.err;
    EXPECT_EQ(made.out, "");
    EXPECT_EQ(made.err, transcript.err);
    const std::optional<std::string> text = directory.read("game.cast");
    if (!text) {
        EXPECT_EQ(transcript.out, "") << "only a recording refused before its replay makes no cast";
        return;
    }
    const auto read = read_asciicast(*text);
    ASSERT_TRUE(std::holds_alternative<Asciicast>(read)) << std::get<std::string>(read);
    const auto& cast = std::get<Asciicast>(read);
    EXPECT_EQ(cast.width, 80);
    EXPECT_EQ(cast.height, 24);
    std::string shown;
    for (const CastEvent& event : cast.events) {
        EXPECT_EQ(event.code, "o");
        shown += event.data;
    }
    std::string bare = shown;
    for (std::size_t at = bare.find(clear_sequence); at != std::string::npos; at = bare.find(clear_sequence, at))
        bare.erase(at, clear_sequence.size());
    for (std::size_t at = bare.find("\r\n"); at != std::string::npos; at = bare.find("\r\n", at)) bare.erase(at, 1);
    std::erase(bare, '\t');  // in the forest's pictures
    EXPECT_EQ(control_characters_in(bare), "");
    const std::string screens = compared(transcript.out, true);
    EXPECT_EQ(compared(screens_before(shown, made.err), false), screens);

    if (!asciinema_is_here()) GTEST_SKIP() << "no asciinema or no script here (tools/install-deps.sh --asciinema)";
    for (const std::string command : {"cat", "play --idle-time-limit 0.001 --speed 1000"}) {
        SCOPED_TRACE(command);
        const std::optional<std::string> output = shown_by_asciinema(directory, command);
        ASSERT_TRUE(output);
        EXPECT_EQ(compared(screens_before(*output, made.err), false), screens);
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, CastsInAsciinema, ::testing::ValuesIn(recordings_to_cast()),
                         [](const ::testing::TestParamInfo<Recorded>& recorded) {
                             return test_name(recorded.param.name);
                         });

// The reader of casts holds a cast to its format: the documentation's example passes, and each
// departure from it is caught.
TEST(AsciicastReader, TakesTheFormatAndNothingElse) {
    const std::string header = "{\"version\": 2, \"width\": 80, \"height\": 24}\n";
    const auto read = read_asciicast(
        "{\"version\": 2, \"width\": 80, \"height\": 24, \"timestamp\": 1504467315, \"title\": \"Demo\", \"env\": "
        "{\"TERM\": \"xterm-256color\", \"SHELL\": \"/bin/zsh\"}}\n"
        "[0.248848, \"o\", \"\\u001b[1;31mHello \\u001b[32mWorld!\\u001b[0m\\n\"]\n"
        "[1.001376, \"o\", \"That was ok\\rThis is better.\"]\n"
        "[2.143733, \"o\", \" \\ud83d\\ude00 \\u00e9\\/\"]\n"
        "[6.541828, \"o\", \"Bye!\"]\n");
    ASSERT_TRUE(std::holds_alternative<Asciicast>(read)) << std::get<std::string>(read);
    const auto& cast = std::get<Asciicast>(read);
    ASSERT_EQ(cast.events.size(), 4u);
    EXPECT_EQ(cast.events[0].data, "\x1b[1;31mHello \x1b[32mWorld!\x1b[0m\n");
    EXPECT_EQ(cast.events[2].data, " \xf0\x9f\x98\x80 \xc3\xa9/");
    EXPECT_DOUBLE_EQ(cast.events[3].time, 6.541828);

    const std::string refused[] = {
        "",
        header.substr(0, header.size() - 1),
        "{\"version\": 1, \"width\": 80, \"height\": 24}\n",
        "{\"version\": 2.0, \"width\": 80, \"height\": 24}\n",
        "{\"version\": 2, \"width\": 80}\n",
        "{\"version\": 2, \"width\": 80, \"height\": \"24\"}\n",
        "{\"version\": 2, \"width\": 80, \"height\": 24, \"title\": 1}\n",
        "{\"version\": 2, \"width\": 80, \"height\": 24, \"colour\": \"red\"}\n",
        "{\"version\": 2, \"width\": 80, \"height\": 24, \"height\": 25}\n",
        "{\"version\": 2, \"width\": 80, \"height\": 24,}\n",
        header + "[1, \"o\", \"a\tb\"]\n",
        header + "[1, \"o\", \"\\x41\"]\n",
        header + "[1, \"o\", \"\\ud83d\"]\n",
        header + "[1, \"o\", \"\\ude00\"]\n",
        header + "[1, \"o\", \"\xff\"]\n",
        header + "[1, \"o\", \"a\"] x\n",
        header + "[1, \"o\"]\n",
        header + "[-1, \"o\", \"a\"]\n",
        header + "[01, \"o\", \"a\"]\n",
        header + "[1., \"o\", \"a\"]\n",
        header + "[1, \"x\", \"a\"]\n",
        header + "[1, \"o\", 7]\n",
        header + "[2, \"o\", \"a\"]\n[1, \"o\", \"b\"]\n",
        header + "\n",
    };
    for (const std::string& text : refused) {
        EXPECT_TRUE(std::holds_alternative<std::string>(read_asciicast(text))) << text;
    }
}

}  // namespace
}  // namespace kestrune::testing
