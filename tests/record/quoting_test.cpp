// SPDX-License-Identifier: MIT
// Quoted text in recordings: readable as typed, and every byte comes back.
#include "record/quoting.hpp"

#include <gtest/gtest.h>

#include <string>
#include "support/reordering_marks.hpp"

namespace kestrune::testing {
namespace {

TEST(Quoting, TextStaysReadableAndEveryOtherByteIsEscaped) {
    struct Case {
        std::string bytes;
        std::string written;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"12 abc ~", R"("12 abc ~")"},
        {R"(say "hi" \ there)", R"("say \"hi\" \\ there")"},
        {"\n\r\t\x1b[A", R"("\n\r\t\e[A")"},
        {std::string("\0\x01\x7f", 3), R"("\x00\x01\x7f")"},
        // Well-formed UTF-8 stands for itself; a lone byte of it, an overlong form and a surrogate
        // do not.
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82\""},
        {"\xc3", R"("\xc3")"},
        {"\xe9t\xe9", R"("\xe9t\xe9")"},
        {"\xc0\xaf", R"("\xc0\xaf")"},
        {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
        {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
        // So does a well-formed character that a terminal obeys or that reorders the line: the C1
        // range, whose U+009B starts an escape sequence, and a right-to-left override.
        {"\xc2\x9b"
         "2J \xc2\x80\xc2\x9f\xc2\xa0",
         "\"\\xc2\\x9b2J \\xc2\\x80\\xc2\\x9f\xc2\xa0\""},
        {"a" + right_to_left_override + "b", R"("a\xe2\x80\xaeb")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(record::quoted(c.bytes), c.written);
        std::size_t at = 0;
        EXPECT_EQ(record::unquote(c.written, at), c.bytes);
        EXPECT_EQ(at, c.written.size());
    }
}

TEST(Quoting, EveryByteComesBack) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    const std::string line = "answer 1 " + record::quoted(all) + " unended";
    std::size_t at = 9;
    EXPECT_EQ(record::unquote(line, at), all);
    EXPECT_EQ(line.substr(at), " unended");
}

TEST(Quoting, TextNotWrittenAsTheGameWritesItIsRefused) {
    for (const std::string written : {"", "abc", R"("abc)", R"("a\")", R"("\q")", R"("\x4")", R"("\xzz")", "\"\t\""}) {
        SCOPED_TRACE(written);
        std::size_t at = 0;
        EXPECT_FALSE(record::unquote(written, at));
    }
}

}  // namespace
}  // namespace kestrune::testing
