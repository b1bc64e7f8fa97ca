// SPDX-License-Identifier: MIT
// The recorded games of recordings.list played again in each language of po/. In the
// pseudo-language of the tests (po/qps.po), whose every translation is its English in accented
// letters between ⟦ and ⟧, the built game (under wine, kestrune.exe) replays them and shows no
// plain letter outside those marks but in the pictures, the transcript's own marks and the
// program's name: a text that bypassed the catalog would show in plain English. In every other
// language, every line of every screen fits the console, the texts laid out as the game lays
// them out, one inside another.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "program/replay.hpp"
#include "record/reader.hpp"
#include "record/writer.hpp"
#include "recordings/recorded_files.hpp"
#include "support/console_width.hpp"
#include "support/po_files.hpp"
#include "support/recorded_game.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {
namespace {

const std::string pseudo_language = "qps";
const std::string opening = "⟦";
const std::string closing = "⟧";

// The game's pictures are printed padded to 64 columns; a translated line never ends in a space.
bool is_picture(const std::string& line) { return columns(line) >= 64 && line.back() == ' '; }

// The transcript's marks of what the recording holds besides screens ("[answer 3 "1"]"), and the
// box of a champion's row, "[x]" once beaten.
bool is_mark(const std::string& text, std::size_t at) {
    for (const char* mark : {"[answer ", "[key ", "[clear]", "[input-ended]", "[output-failed ", "[end "})
        if (text.compare(at, std::string(mark).size(), mark) == 0) return true;
    return at == 0 && text.starts_with("[x] ");
}

// The lines of `shown` that hold a plain letter outside ⟦…⟧ (which nest where a translation
// holds another), other than pictures, marks and the program's name before a message.
std::vector<std::string> english_left_in(const std::string& shown) {
    std::vector<std::string> found;
    std::istringstream lines(shown);
    int depth = 0;
    for (std::string line; std::getline(lines, line);) {
        if (depth == 0 && is_picture(line)) continue;
        std::size_t at = line.rfind("kestrune: ", 0) == 0 ? 10 : 0;
        bool plain = false;
        while (at < line.size()) {
            if (line.compare(at, opening.size(), opening) == 0) {
                ++depth;
                at += opening.size();
            } else if (line.compare(at, closing.size(), closing) == 0) {
                --depth;
                at += closing.size();
            } else if (depth == 0 && is_mark(line, at)) {
                at = line.find(']', at);
            } else {
                const auto c = static_cast<unsigned char>(line[at++]);
                plain = plain || (depth == 0 && std::isalpha(c) != 0);
            }
        }
        if (plain) found.push_back(line);
    }
    return found;
}

// The first lines found, for a failure's message.
std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t at = 0; at < lines.size() && at < 12; ++at) text += lines[at] + "\n";
    if (lines.size() > 12) text += "and " + std::to_string(lines.size() - 12) + " more lines\n";
    return text;
}

// The recorded game played again in the language `code`, recorded as the game records it.
record::Recording recorded_in(const std::string& name, const std::string& code) {
    const auto read = record::read_recording(contents_of(recordings_folder + "/" + name + ".rec"));
    EXPECT_TRUE(std::holds_alternative<record::Recording>(read)) << name;
    if (!std::holds_alternative<record::Recording>(read)) return {};
    record::Recording recording = std::get<record::Recording>(read);
    recording.language = code;
    KeptEvents kept;
    EXPECT_NE(record_again(recording, kept), 2) << name << " in " << code;
    recording.format = record::format_version;
    recording.events = kept.events;
    return recording;
}

std::string recorded_in_pseudo_language(const std::string& name) {
    return record::recording_text(recorded_in(name, pseudo_language));
}

const Environment in_pseudo_language = {{"LC_MESSAGES", pseudo_language}};

class PseudoLanguageEndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(PseudoLanguageEndToEnd, ARecordedGameShowsNoTextThatBypassedTheCatalog) {
    ScratchDirectory directory;
    directory.write("game.rec", recorded_in_pseudo_language(GetParam()));
    const BinaryRun replayed = run_game_binary(directory, "", {"--replay", "game.rec"}, in_pseudo_language);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_NE(replayed.out.find(opening), std::string::npos) << "the game spoke the pseudo-language";
    EXPECT_EQ(listed(english_left_in(replayed.out + replayed.err)), "");
}

class EveryLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLanguage, EveryLineOfARecordedGameFitsTheConsole) {
    for (const std::string& code : catalog_codes()) {
        if (code == pseudo_language) continue;  // its marks add columns
        for (const record::Event& event : recorded_in(GetParam(), code).events) {
            const auto* screen = std::get_if<record::Screen>(&event);
            if (screen == nullptr) continue;
            for (const WideLine& wide : lines_wider_than(screen->text))
                ADD_FAILURE() << code << ": " << wide.columns << " columns: " << wide.text;
        }
    }
}

const auto recording_test_name = [](const ::testing::TestParamInfo<std::string>& listed) {
    return test_name(listed.param);
};
INSTANTIATE_TEST_SUITE_P(Listed, PseudoLanguageEndToEnd, ::testing::ValuesIn(listed_recordings()), recording_test_name);
INSTANTIATE_TEST_SUITE_P(Listed, EveryLanguage, ::testing::ValuesIn(listed_recordings()), recording_test_name);

// The translation of `english` in the catalog of `code`.
std::string translated(const std::string& code, const std::string& english) {
    for (const PoEntry& entry : read_po_file(po_file(code)))
        if (entry.english == english && !entry.translations.empty()) return entry.translations[0];
    return english;
}

// A game played in each language, as LANG names it, is recorded in it and replays in it for a
// player of any language: in this process (on Linux, while under wine the game is the Windows
// one) and in the game for an English player.
TEST(LanguagesEndToEnd, AGameRecordedInALanguageReplaysInItForAnyPlayer) {
    for (const std::string& code : catalog_codes()) {
        SCOPED_TRACE(code);
        std::string region = code;
        for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string prompt = translated(code, "Your choice: ");
        ScratchDirectory directory;
        const BinaryRun played =
            run_game_binary(directory, "6\n7\n", {"--record", "game.rec"}, {{"LANG", code + "_" + region + ".UTF-8"}});
        EXPECT_EQ(played.status, 0) << played.err;
        EXPECT_NE(played.out.find(prompt), std::string::npos) << played.out;
        const std::string recording = directory.read("game.rec").value_or("");
        EXPECT_NE(recording.find("\nlanguage \"" + code + "\"\n"), std::string::npos) << recording;

        const auto read = record::read_recording(recording);
        ASSERT_TRUE(std::holds_alternative<record::Recording>(read)) << recording;
        const ReplayOutcome here = replay(std::get<record::Recording>(read));
        EXPECT_EQ(here.status, 0) << here.verdict;
        EXPECT_NE(here.verdict.find("matched"), std::string::npos) << "the verdict is in the player's language";

        const BinaryRun replayed = run_game_binary(directory, "", {"--replay", "game.rec"}, {{"LANG", "C.UTF-8"}});
        EXPECT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_NE(replayed.out.find(prompt), std::string::npos) << replayed.out;
        EXPECT_EQ(replayed.err.rfind("kestrune: the replay matched all 2 answers", 0), 0u) << replayed.err;
    }
}

// What the command line says, and the verdicts of replays that match, depart or are refused.
TEST(PseudoLanguageEndToEnd, TheCommandLineAndTheVerdictsShowNoTextThatBypassedTheCatalog) {
    ScratchDirectory directory;
    const std::string game = recorded_in_pseudo_language("new-quits-4");
    directory.write("game.rec", game);
    std::string departing = game;
    departing.replace(departing.find("answer 2 \"1\""), 12, "answer 2 \"9\"");
    directory.write("departs.rec", departing);
    directory.write("refused.rec", "kestrune-recording 99\n");
    std::string unknown_line = game;
    unknown_line.insert(unknown_line.find("\nanswer 1 "), "\nnonsense");
    directory.write("unknown-line.rec", unknown_line);
    std::string out_of_turn = game;
    out_of_turn.replace(out_of_turn.find("answer 1 "), 9, "answer 3 ");
    directory.write("out-of-turn.rec", out_of_turn);
    const std::vector<std::vector<std::string>> runs = {
        {"--help"},
        {"--version"},
        {"--bogus"},
        {"--replay", "game.rec"},
        {"--replay", "departs.rec"},
        {"--replay", "refused.rec"},
        {"--replay", "missing.rec"},
        {"--record", "game.rec"},
    };
    for (const std::vector<std::string>& arguments : runs) {
        const BinaryRun run = run_game_binary(directory, "7\n", arguments, in_pseudo_language);
        EXPECT_EQ(listed(english_left_in(run.out + run.err)), "") << arguments[0];
        EXPECT_NE((run.out + run.err).find(opening), std::string::npos) << arguments[0];
    }
    // The reasons of a refusal are filled into the verdict's text, where the check above cannot
    // tell a translated reason from an English one: each is looked for by its English.
    const std::pair<const char*, const char*> refusals[] = {{"unknown-line.rec", "not a line of a recording"},
                                                            {"out-of-turn.rec", "where input"}};
    for (const auto& [file, english] : refusals) {
        const BinaryRun run = run_game_binary(directory, "", {"--replay", file}, in_pseudo_language);
        EXPECT_EQ(run.status, 2) << file;
        EXPECT_EQ(run.err.find(english), std::string::npos) << run.err;
    }
    // A failed save's reason, recorded as the store gave it: the store's words in the player's
    // language, the system's as the system gave them.
    directory.write("save-fails.rec", recorded_in_pseudo_language("save-fails-1"));
    const BinaryRun failed_save = run_game_binary(directory, "", {"--replay", "save-fails.rec"}, in_pseudo_language);
    EXPECT_EQ(failed_save.out.find("cannot write"), std::string::npos) << failed_save.out;
    EXPECT_NE(failed_save.out.find("No space left on device"), std::string::npos) << failed_save.out;
}

// The pictures, the marks and the program's name are the only plain letters the check allows.
TEST(PseudoLanguage, TheCheckFindsPlainLettersOutsideTheMarks) {
    const std::string picture = "   <  - Battle! - >" + std::string(45, ' ');
    EXPECT_EQ(english_left_in("⟦Ýöü ŵîñ⟧ 12\n" + picture + "\n⟦ŕéåð: [answer 3 \"1\"]⟧\n[clear]\nkestrune: ⟦ñö⟧\n"),
              std::vector<std::string>{});
    EXPECT_EQ(english_left_in("⟦Ýöü⟧ win\n⟦ä ⟦ñéšţéð⟧ ⟧ ok\nYour choice: [answer 1 \"4\"]\n⟦ļîñé\nşpans⟧ x\n"),
              (std::vector<std::string>{"⟦Ýöü⟧ win", "⟦ä ⟦ñéšţéð⟧ ⟧ ok", "Your choice: [answer 1 \"4\"]", "şpans⟧ x"}));
}

}  // namespace
}  // namespace kestrune::testing
