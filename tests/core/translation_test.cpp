// SPDX-License-Identifier: MIT
// The game's texts in another language: a catalog in gettext's binary form, read with every
// offset checked, its plural rule, and texts whose values take their places in any order.
#include "core/translation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::testing {
namespace {

// A .mo file of these entries (original, translation), as msgfmt writes one: the entries sorted
// by their originals, little-endian.
std::string mo_file(std::vector<std::pair<std::string, std::string>> entries) {
    // Sorting by original puts the header entry, whose original is empty, first; the reader
    // refuses a table that is out of order, as the last test shows.
    std::sort(entries.begin(), entries.end());
    std::string file;
    // Writes the low 32 bits of a value as four bytes, least significant first.
    const auto word = [&file](std::size_t value) {
        for (int i = 0; i < 4; ++i) file += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const std::size_t count = entries.size();
    // The header is seven four-byte words, so the table of originals starts at byte 28. Each entry
    // is a length and an offset, 8 bytes, so with two entries the translations table is at 44 and
    // the texts at 60.
    const std::size_t originals = 28;
    const std::size_t translations = originals + 8 * count;
    std::size_t text = translations + 8 * count;
    // The seven header words, in order: magic, revision 0, entry count, the two table offsets,
    // then a hash table of size 0 at offset 0.
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);
    word(0);
    std::string strings;
    std::vector<std::pair<std::size_t, std::size_t>> at_original;
    std::vector<std::pair<std::size_t, std::size_t>> at_translation;
    // Every original's text comes before any translation's text. The recorded length leaves out
    // the closing NUL, but any NUL inside a plural entry is counted.
    for (const auto& [original, translation] : entries) {
        at_original.emplace_back(original.size(), text + strings.size());
        strings += original + '\0';
    }
    for (const auto& [original, translation] : entries) {
        at_translation.emplace_back(translation.size(), text + strings.size());
        strings += translation + '\0';
    }
    // The tables come right after the header, and their offsets were computed beforehand, so the
    // strings can simply follow them.
    for (const auto& [size, at] : at_original) word(size), word(at);
    for (const auto& [size, at] : at_translation) word(size), word(at);
    return file + strings;
}

// Three forms. Form 0 is exactly 1; form 1 is a last digit of 2 to 4, unless the last two digits
// are 12 to 14; form 2 is everything else.
const std::string polish_header =
    "Content-Type: text/plain; charset=UTF-8\n"
    "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n";

std::string polish() {
    // The empty original holds the header. "page" is joined to its text by byte 4 as a context. A
    // plural original is singular NUL plural, and its translation is the three forms joined by
    // NUL.
    return mo_file(
        {{"", polish_header},
         {"Plain text.\n", "Zwykły tekst.\n"},
         {std::string("page") + '\x04' + "Text size", "Rozmiar tekstu"},
         {"You have %1$d gold and %2$s.\n", "%2$s, a złota: %1$d.\n"},
         {"cannot write", "nie można zapisać"},
         {std::string("You found %1$d gold piece.\n") + '\0' + "You found %1$d gold pieces.\n",
          std::string("Jedna sztuka: %1$d.\n") + '\0' + "Kilka sztuk: %1$d.\n" + '\0' + "Wiele sztuk: %1$d.\n"}});
}

class TranslationTest : public ::testing::Test {
protected:
    // The language in use is shared state, so each test leaves it with no catalog for the next
    // one.
    void TearDown() override { use_language("", std::nullopt); }
};

TEST_F(TranslationTest, EnglishIsTheGameWhenNoCatalogIsInUse) {
    EXPECT_EQ(tr("Plain text.\n"), "Plain text.\n");
    // A % that starts no numbered place is printed as it stands, and %% prints a single %.
    EXPECT_EQ(tr("You lost 10% of it, %1$d in all: %2$s. 100%% sure.\n", {42, "ouch"}),
              "You lost 10% of it, 42 in all: ouch. 100% sure.\n");
    EXPECT_EQ(tr_n("You found %1$d gold piece.\n", "You found %1$d gold pieces.\n", 1, {1}),
              "You found 1 gold piece.\n");
    // The lowest int32 is written as a sum because 2147483648 is not an int literal. It still
    // picks the plural and prints in full.
    EXPECT_EQ(tr_n("You found %1$d gold piece.\n", "You found %1$d gold pieces.\n", -2147483647 - 1, {-2147483647 - 1}),
              "You found -2147483648 gold pieces.\n");
}

TEST_F(TranslationTest, ACatalogTranslatesPutsValuesInItsOrderAndPicksItsPluralForms) {
    use_language("pl", Catalog::read(polish()));
    EXPECT_EQ(language_in_use(), "pl");
    EXPECT_EQ(tr("Plain text.\n"), "Zwykły tekst.\n");
    // The translation puts %2$s before %1$d, and each value follows its number, not its position.
    EXPECT_EQ(tr("You have %1$d gold and %2$s.\n", {7, "a sword"}), "a sword, a złota: 7.\n");
    EXPECT_EQ(tr("Not in the catalog.\n"), "Not in the catalog.\n");
    const std::string singular = "You found %1$d gold piece.\n";
    const std::string plural = "You found %1$d gold pieces.\n";
    // Worked numbers: for 22, 22%10 is 2 and 22%100 is 22, which is at least 20, so form 1. For 12
    // and 112, n%100 is 12, so form 2. For 0, form 2.
    const std::pair<std::int32_t, const char*> counts[] = {
        {1, "Jedna sztuka: 1.\n"},  {2, "Kilka sztuk: 2.\n"},   {4, "Kilka sztuk: 4.\n"}, {5, "Wiele sztuk: 5.\n"},
        {12, "Wiele sztuk: 12.\n"}, {22, "Kilka sztuk: 22.\n"}, {0, "Wiele sztuk: 0.\n"}, {112, "Wiele sztuk: 112.\n"},
    };
    for (const auto& [count, expected] : counts) EXPECT_EQ(tr_n(singular, plural, count, {count}), expected) << count;
    // The browser's page asks for a form with its places, and for its texts in their context.
    EXPECT_EQ(tr_n_form(singular, plural, 5), "Wiele sztuk: %1$d.\n");
    EXPECT_EQ(tr(std::string("page") + '\x04' + "Text size"), "Rozmiar tekstu");
}

// The platform's reasons: its own words translated, the system's after them as they stand.
TEST_F(TranslationTest, AReasonFromBelowTheCatalogHasItsOwnWordsTranslated) {
    use_language("pl", Catalog::read(polish()));
    // Only a whole reason or a part before ": " that the catalog knows is translated. Without the
    // space after the colon, or with an empty part before it, the reason stays as it is, and an
    // empty reason stays empty.
    const std::pair<const char*, const char*> reasons[] = {
        {"cannot write: No space left on device", "nie można zapisać: No space left on device"},
        {"cannot write", "nie można zapisać"},
        {"No space left on device", "No space left on device"},
        {"cannot write:No space", "cannot write:No space"},
        {": cannot write", ": cannot write"},
        {"", ""},
    };
    for (const auto& [reason, shown] : reasons) EXPECT_EQ(tr_reason(reason), shown) << reason;
    // With no catalog, a reason passes through unchanged.
    use_language("", std::nullopt);
    EXPECT_EQ(tr_reason("cannot write: No space left on device"), "cannot write: No space left on device");
}

TEST_F(TranslationTest, PluralRulesReadAsGettextWritesThem) {
    struct Case {
        const char* rule;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> forms;  // count, form
    };
    // Counts are unsigned. "n % 0" yields form 0 rather than failing. "10 - n - 1" with 3 gives
    // (10-3)-1 = 6, so subtraction groups to the left. "(2 + 3) * n - 1 == 9" holds for 2. A
    // ternary nests to the right.
    const Case cases[] = {
        {"(n != 1)", {{0, 1}, {1, 0}, {2, 1}}},
        {"(n > 1)", {{0, 0}, {1, 0}, {2, 1}}},
        {"n==1 ? 0 : n==2 ? 1 : 2", {{1, 0}, {2, 1}, {3, 2}}},
        {"!(n % 10 == 1 && n % 100 != 11)", {{1, 0}, {11, 1}, {21, 0}}},
        {"(n*2 - 1) / 3 <= 2 || n >= 100", {{1, 1}, {4, 1}, {5, 0}, {100, 1}}},
        {"n % 0", {{5, 0}}},
        {"n ? n == 1 ? 0 : 1 : 2", {{0, 2}, {1, 0}, {3, 1}}},
        {"2 + 3 * n - 1 == 8 && !!n", {{0, 0}, {2, 0}, {3, 0}}},
        {"(2 + 3) * n - 1 == 9", {{2, 1}, {3, 0}}},
        {"10 - n - 1", {{3, 6}}},
    };
    for (const Case& c : cases) {
        const auto rule = PluralRule::parse(c.rule);
        ASSERT_TRUE(rule) << c.rule;
        for (const auto& [count, form] : c.forms) EXPECT_EQ(rule->form(count), form) << c.rule << " " << count;
    }
    // Each of these is malformed in some way and must be refused: an empty rule, an unclosed
    // parenthesis, a ternary missing its part, an unknown name, or a stray operator.
    for (const char* wrong : {"", "n !", "(n", "n ? 1", "x", "n == == 1", "n)", "n : 1", "(n ? 1) : 2", "n n", "1 ! 2"})
        EXPECT_FALSE(PluralRule::parse(wrong)) << wrong;
    // The rule is just n inside 100000 parentheses, so form(7) is 7.
    const auto deep = PluralRule::parse(std::string(100000, '(') + "n" + std::string(100000, ')'));
    ASSERT_TRUE(deep) << "a rule nested deep is read without recursion";
    EXPECT_EQ(deep->form(7), 7u);
}

// The catalog may come from the page's server: anything but a whole, sorted catalog is refused.
TEST_F(TranslationTest, ACatalogThatIsNotWholeIsRefused) {
    const std::string good = polish();
    EXPECT_TRUE(Catalog::read(good));
    std::string unsorted = good;
    // Swaps the low bytes of the offset words of the second and third originals, so the table no
    // longer lists the originals in sorted order.
    std::swap(unsorted[28 + 8 + 4], unsorted[28 + 16 + 4]);  // two originals' offsets
    // In order: empty input, a header cut short of 28 bytes, texts cut short, a wrong magic word,
    // the unsorted table, and a header whose plural rule cannot be parsed.
    const std::string cases[] = {
        "",
        good.substr(0, 20),
        good.substr(0, good.size() - 10),
        std::string(4, '\x01') + good.substr(4),
        unsorted,
        mo_file({{"", "Plural-Forms: nplurals=2; plural=(n !=);\n"}}),
    };
    for (const std::string& bytes : cases) EXPECT_FALSE(Catalog::read(bytes)) << bytes.size();
}

}  // namespace
}  // namespace kestrune::testing
