// SPDX-License-Identifier: MIT
// Forest monsters: the statistics drawn from the level, in order, and the pictures.
#include "forest/monsters.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/console_width.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

// The drawn values random_upto(level) must return, in the order the set-up takes them.
struct StatDraws {
    std::vector<std::int32_t> attack;      // 2 draws
    std::vector<std::int32_t> defense;     // 2 draws
    std::vector<std::int32_t> hp;          // 10 draws
    std::vector<std::int32_t> experience;  // 10 draws
    std::int32_t each_gold_draw;           // all 150 draws
    std::vector<std::int32_t> karma;       // 3 draws
};

class MonsterTest : public GameTest {
protected:
    // Flattens the draws in the order the spawn takes them: attack, defense, hp, experience, 150
    // gold copies and karma, 177 values in all. Each is scripted through r_for_upto so that
    // random_upto(level) returns it, which is why `level` must be the one in game.level.
    void script_stats(std::int32_t level, const StatDraws& draws) {
        std::vector<std::int32_t> values;
        for (const auto* part : {&draws.attack, &draws.defense, &draws.hp, &draws.experience})
            values.insert(values.end(), part->begin(), part->end());
        values.insert(values.end(), 150, draws.each_gold_draw);
        values.insert(values.end(), draws.karma.begin(), draws.karma.end());
        for (std::int32_t value : values) script_random({r_for_upto(value, level)});
    }

    // A level-1 monster with every stat draw 0, shown with the picture of `picture_roll`.
    void spawn_with_picture(std::int32_t picture_roll) {
        // The spawn takes its level from game.level, set here to the level passed to script_stats.
        game.level = 1;
        script_stats(
            1, {{0, 0}, {0, 0}, std::vector<std::int32_t>(10, 0), std::vector<std::int32_t>(10, 0), 0, {0, 0, 0}});
        // The picture roll out of 100 comes after all 177 stat draws.
        script_random({r_for_roll(picture_roll, 100)});
        spawn_forest_monster();
    }
};

// At level 3: attack = L + D1 + D2 − 1 = 6 and defense = 3 + 0 + 2 − 1 = 4. Hp is 10 × L plus the
// ten hp draws (14), and experience is 10 × L plus the ten experience draws (29). Gold is the sum
// of 150 draws of 2, so 300. Karma is L − D1 + D2 − D3 = −1. game.roll keeps the picture roll.
TEST_F(MonsterTest, FieldsAreDrawnInOrderAndAttackAndDefenseLoweredLast) {
    game.level = 3;
    script_stats(3, {{3, 1}, {0, 2}, {0, 1, 2, 3, 3, 3, 0, 0, 1, 1}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 2}, 2, {3, 0, 1}});
    script_random({r_for_roll(55, 100)});
    spawn_forest_monster();
    EXPECT_EQ(game.enemy_level, 3);
    EXPECT_EQ(game.enemy_attack, 3 + 3 + 1 - 1);
    EXPECT_EQ(game.enemy_defense, 3 + 0 + 2 - 1);
    EXPECT_EQ(game.enemy_max_hp, 30 + 14);
    EXPECT_EQ(game.enemy_hp, 30 + 14);
    EXPECT_EQ(game.enemy_experience, 30 + 29);
    EXPECT_EQ(game.enemy_gold, 300);
    EXPECT_EQ(game.enemy_karma, 3 - 3 + 0 - 1);
    EXPECT_EQ(game.roll, 55);
}

// Draws of 0 give the lowest values and draws equal to the level give the highest. At level 20
// that spans attack and defense from 19 to 59, hp and experience from 200 to 400, gold from 0 to
// 3000 and karma from −20 to 40.
TEST_F(MonsterTest, StatsSpanTheirWholeRangeAtLevelsOneAndTwenty) {
    struct Case {
        std::int32_t level;
        bool highest;
    };
    for (const Case c : {Case{1, false}, Case{1, true}, Case{20, false}, Case{20, true}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << (c.highest ? ", highest" : ", lowest"));
        const std::int32_t level = c.level;
        const std::int32_t d = c.highest ? level : 0;
        game.level = level;
        // The karma draws that give its extremes: L - D1 + D2 - D3.
        const std::vector<std::int32_t> karma =
            c.highest ? std::vector<std::int32_t>{0, level, 0} : std::vector<std::int32_t>{level, 0, level};
        script_stats(level,
                     {{d, d}, {d, d}, std::vector<std::int32_t>(10, d), std::vector<std::int32_t>(10, d), d, karma});
        script_random({r_for_roll(1, 100)});
        spawn_forest_monster();
        const std::int32_t factor = c.highest ? 3 : 1;
        EXPECT_EQ(game.enemy_attack, factor * level - 1);
        EXPECT_EQ(game.enemy_defense, factor * level - 1);
        EXPECT_EQ(game.enemy_max_hp, (c.highest ? 20 : 10) * level);
        EXPECT_EQ(game.enemy_hp, game.enemy_max_hp);
        EXPECT_EQ(game.enemy_experience, (c.highest ? 20 : 10) * level);
        EXPECT_EQ(game.enemy_gold, c.highest ? 150 * level : 0);
        EXPECT_EQ(game.enemy_karma, c.highest ? 2 * level : -level);
        // Empties the captured output so one case's picture does not pile onto the next.
        take_printed();
    }
}

// The three banner lines that open every monster's output, each padded to 64 columns.
const std::string banner =
    "     ./###########\\.                                            \n"
    "     < - Battle! - >                                            \n"
    "     '\\###########/                                             \n";

// Splits on newlines, which are dropped. A final newline adds no empty entry, so a title ending in
// two newlines yields the title line and one empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Picture rolls 1 to 19 give the chicken, 20 to 39 the orc, 40 to 59 the mosquitoes, 60 to 79 the
// mage and 80 to 100 the hackers. The first three pictures are 9 padded lines and the last two are
// 5 unpadded lines.
TEST_F(MonsterTest, TheLastDrawPicksThePictureAndItsTitle) {
    struct Case {
        std::int32_t roll;
        std::size_t picture_lines;
        bool padded;  // every picture line, blank ones too, filled out to 64 columns
        std::string title;
    };
    const std::string chicken = " A horribly drawn beast attacks you! It looks more like a chicken.\n\n";
    const std::string orc = " An orc with a really badass axe! Holy shit!              \n\n";
    const std::string mosquitoes = " Uh... Mosquitoes? Ow, they hurt a bunch! TO ARMS!    \n\n";
    const std::string mage = " An invisible mage attacks you with fireballs!\n (You can only see his eyes.)\n\n";
    const std::string hackers = " You are attacked by medieval hackers! WTF!?\n\n";
    const Case cases[] = {
        {1, 9, true, chicken},     {19, 9, true, chicken},    {20, 9, true, orc},   {39, 9, true, orc},
        {40, 9, true, mosquitoes}, {59, 9, true, mosquitoes}, {60, 5, false, mage}, {79, 5, false, mage},
        {80, 5, false, hackers},   {100, 5, false, hackers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "picture roll " << c.roll);
        spawn_with_picture(c.roll);
        const std::string text = take_printed();
        ASSERT_EQ(text.rfind(banner, 0), 0u);
        ASSERT_GE(text.size(), banner.size() + c.title.size());
        // The title closes the output, so whatever lies between the banner and the title is the
        // picture.
        const std::size_t title_at = text.size() - c.title.size();
        EXPECT_EQ(text.substr(title_at), c.title);
        const std::vector<std::string> picture = lines_of(text.substr(banner.size(), title_at - banner.size()));
        EXPECT_EQ(picture.size(), c.picture_lines);
        if (c.padded) {
            for (const std::string& line : picture) EXPECT_EQ(columns(line), 64u) << '"' << line << '"';
        }
    }
}

TEST_F(MonsterTest, ChickenIsTabIndentedBetweenBlankLines) {
    spawn_with_picture(1);
    const std::vector<std::string> lines = lines_of(take_printed());
    ASSERT_EQ(lines.size(), 3u + 9u + 2u);
    for (std::size_t i : {3u, 4u, 11u}) EXPECT_EQ(lines[i], std::string(64, ' ')) << "line " << i;
    for (std::size_t i = 5; i <= 10; ++i) EXPECT_EQ(lines[i].front(), '\t') << "line " << i;
}

TEST_F(MonsterTest, MosquitoSwarmEndsInTwoLinesOfOnlyATabAndSpaces) {
    spawn_with_picture(40);
    const std::vector<std::string> lines = lines_of(take_printed());
    ASSERT_EQ(lines.size(), 3u + 9u + 2u);
    for (std::size_t i = 5; i <= 9; ++i) EXPECT_NE(lines[i].find('^'), std::string::npos) << "line " << i;
    for (std::size_t i : {10u, 11u}) EXPECT_EQ(lines[i], "\t" + std::string(56, ' ')) << "line " << i;
}

TEST_F(MonsterTest, MageShowsOnlyEyesBetweenEmptyLines) {
    spawn_with_picture(60);
    const std::vector<std::string> lines = lines_of(take_printed());
    ASSERT_EQ(lines.size(), 3u + 5u + 3u);
    for (std::size_t i : {3u, 4u, 7u}) EXPECT_EQ(lines[i], "") << "line " << i;
}

TEST_F(MonsterTest, HackersAreThreeLinesOfFiftyTwoBits) {
    spawn_with_picture(80);
    const std::vector<std::string> lines = lines_of(take_printed());
    ASSERT_EQ(lines.size(), 3u + 5u + 2u);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[7], "");
    for (std::size_t i = 4; i <= 6; ++i) {
        std::size_t bits = 0;
        for (char c : lines[i]) bits += c == '0' || c == '1';
        EXPECT_EQ(bits, 52u) << "line " << i;
        EXPECT_EQ(lines[i].find_first_not_of("01 "), std::string::npos) << "line " << i;
    }
}

}  // namespace
}  // namespace kestrune::testing
