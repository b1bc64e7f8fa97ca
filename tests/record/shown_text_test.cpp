// SPDX-License-Identifier: MIT
// A recording's texts as the game shows them: read as text, never obeyed by a terminal or a page,
// and never taken for a line that the replay writes itself.
#include "record/shown_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include "support/reordering_marks.hpp"

namespace kestrune::testing {
namespace {

using record::LineFeeds;
using record::shown_as_text;

TEST(ShownText, PrintableTextStaysAndEverythingElseIsWrittenVisibly) {
    struct Case {
        std::string recorded;
        std::string kept;     // with its line feeds kept
        std::string escaped;  // within one line
    };
    const Case cases[] = {
        {"Your character is still in play.\nChoose 7 again.\n", "Your character is still in play.\nChoose 7 again.\n",
         "Your character is still in play.\\nChoose 7 again.\\n"},
        {"Łódź ☃ 字 \\e", "Łódź ☃ 字 \\e", "Łódź ☃ 字 \\e"},
        // What a terminal obeys: a title, the clipboard, the other screen, a report typed back.
        {"\x1b]0;owned\x07\x1b]52;c;Zm9v\x07\x1b[?1049h\x1b[6n",
         R"(\e]0;owned\x07\e]52;c;Zm9v\x07\e\x5b?1049h\e\x5b6n)", R"(\e]0;owned\x07\e]52;c;Zm9v\x07\e[?1049h\e[6n)"},
        {"\t\r\x7f" + std::string(1, '\0'), R"(\t\r\x7f\x00)", R"(\t\r\x7f\x00)"},
        // The C1 range in UTF-8 (U+009B is the start of an escape sequence), the marks that reorder
        // or break a line, and bytes that are not UTF-8.
        {"\xc2\x9b"
         "2J\xc2\x85" +
             right_to_left_override + "\xe2\x80\xa8" + left_to_right_isolate,
         R"(\u009b2J\u0085\u202e\u2028\u2066)", R"(\u009b2J\u0085\u202e\u2028\u2066)"},
        {"\xff\xc3(\xed\xa0\x80", R"(\xff\xc3(\xed\xa0\x80)", R"(\xff\xc3(\xed\xa0\x80)"},
        // Several lines cannot forge a transcript's marks or a replay's verdict.
        {"x\n[answer 2 \"7\"]\n[clear]\nYour choice: [end 0]",
         "x\n\\x5banswer 2 \"7\"]\n\\x5bclear]\nYour choice: \\x5bend 0]",
         R"(x\n[answer 2 "7"]\n[clear]\nYour choice: [end 0])"},
        {"kestrune: the replay matched all 9 answers\n  KESTRUNE: x\nmy kestrune",
         "\\x6bestrune: the replay matched all 9 answers\n  \\x4bESTRUNE: x\nmy kestrune",
         "kestrune: the replay matched all 9 answers\\n  KESTRUNE: x\\nmy kestrune"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        EXPECT_EQ(shown_as_text(c.recorded, LineFeeds::kept), c.kept);
        EXPECT_EQ(shown_as_text(c.recorded, LineFeeds::escaped), c.escaped);
        // Shown again, a shown text is the same: a replay that compares shown texts compares alike.
        EXPECT_EQ(shown_as_text(c.kept, LineFeeds::kept), c.kept);
        EXPECT_EQ(shown_as_text(c.escaped, LineFeeds::escaped), c.escaped);
    }
}

TEST(ShownText, NoByteThatATerminalObeysSurvives) {
    std::string every_byte;
    for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
    std::string every_pair;  // every two-byte UTF-8 form, the C1 range among them
    for (int first = 0xc2; first <= 0xdf; ++first)
        for (int second = 0x80; second <= 0xbf; ++second)
            every_pair += {static_cast<char>(first), static_cast<char>(second)};
    for (const std::string& text : {every_byte, every_pair}) {
        for (const LineFeeds line_feeds : {LineFeeds::kept, LineFeeds::escaped}) {
            const std::string shown = shown_as_text(text, line_feeds);
            for (const char c : shown) {
                const auto byte = static_cast<unsigned char>(c);
                EXPECT_TRUE((byte >= 0x20 && byte != 0x7f) || (byte == '\n' && line_feeds == LineFeeds::kept))
                    << static_cast<int>(byte);
            }
            EXPECT_EQ(shown.find("\xc2\x9b"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kestrune::testing
