// SPDX-License-Identifier: MIT
// Values that only an edited save with a matching checksum can hold: no operation may crash on
// them or take unbounded work for one answer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "combat/spells.hpp"
#include "core/random.hpp"
#include "core/save_file.hpp"
#include "program/game.hpp"
#include "support/game_test.hpp"

namespace kestrune::testing {
namespace {

using ExtremeValuesTest = GameTest;

// Fireball and cure roll level / 3 + 1 dice; beyond level 2999 the count stops at 1000.
TEST_F(ExtremeValuesTest, LevelDiceStopAtAThousandDraws) {
    struct Case {
        std::int32_t level;
        std::uint64_t draws;
    };
    const Case cases[] = {
        {1, 1},          {21, 8}, {2996, 999}, {2997, 1000}, {2999, 1000}, {3000, 1000},
        {INT_MAX, 1000}, {0, 1},  {-2, 1},     {-3, 0},      {INT_MIN, 0},
    };
    for (const std::int32_t spell : {1, 2}) {
        for (const Case& c : cases) {
            game.level = c.level;
            game.spells_known = 2;
            game.mp = 2;
            type(std::to_string(spell) + "\n");
            const std::uint64_t before = draws_taken();
            cast_spell();
            EXPECT_EQ(draws_taken() - before, c.draws) << "spell " << spell << " at level " << c.level;
        }
    }
}

using ExtremeSaveTest = GameInScratchDirectoryTest;

// Writes a save file, with its matching checksum, of a strong character changed by `edit`.
void write_edited_save(const std::function<void()>& edit) {
    game = GameState{};
    game.level = 12;
    game.attack = game.defense = 40;
    game.mp = game.max_mp = 12;
    game.hp = game.max_hp = 130;
    game.gold = 60000;
    game.karma = 100;
    game.spells_known = 4;
    game.has_troll_amulet = game.has_vampire_blade = 1;
    edit();
    ASSERT_EQ(save_game().failure, std::nullopt);
}

// Every place of the game, played from saves that only editing can make. Each game must load
// without a reset, end with the input, and stay far from a million draws; the sanitizer build
// also checks that no operation on such values is undefined.
TEST_F(ExtremeSaveTest, EditedSavesPlayEveryPlaceAndEnd) {
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"highest level", [] { game.level = INT_MAX; }},
        {"level 0", [] { game.level = 0; }},
        {"lowest level", [] { game.level = INT_MIN; }},
        {"level -1, no gold", [] { game.level = -1, game.gold = 0; }},
        {"negative hp", [] { game.hp = -50, game.max_hp = -10; }},
        {"gold at the top", [] { game.gold = INT_MAX; }},
        {"gold at the bottom", [] { game.gold = INT_MIN; }},
        {"karma at the limits", [] { game.karma = INT_MIN, game.mp = 0; }},
        {"karma at the top", [] { game.karma = INT_MAX; }},
        {"stats at the top", [] { game.attack = game.defense = game.max_hp = game.max_mp = INT_MAX; }},
        {"stats at the bottom", [] { game.attack = game.defense = game.max_hp = game.mp = INT_MIN; }},
        {"experience at the top", [] { game.experience = INT_MAX, game.next_level_experience = INT_MIN; }},
        {"spells beyond four", [] { game.spells_known = INT_MAX, game.mp = INT_MAX; }},
        {"negative spell count", [] { game.spells_known = -3; }},
        {"all champions and items",
         [] {
             for (std::int32_t& beaten : game.champions_beaten) beaten = 1;
             game.has_elven_cape = 1;
         }},
    };
    // Forest fights with every spell, the healer, the stores, drinks, the tip jar, a summoned
    // creature and duels, twice over, with invalid answers on the way.
    std::string round = "1 1 2 1 2 2 2 3 2 4 1 3 1 1 1 1 1 1 2 1 2 2 3 0790 1 2 3 2 1 3 3 -1 x\n";
    round += "2 1 3 1 4 3 3 3 3 2 2 1 1 2 5 1 1 1 1 1 1 1 1 1 2 1 2 2 1 1 1 4 ";
    round +=
        "5 2 3 1 1 1 1 1 1 1 1 1 2 1 1 1 1 1 1 1 20 1 1 1 1 1 1 1 1 0 4 1 1 1 5 1 1 1 3 1 2 4 1 4 -5 -5 -5 -5 1 3 5 6 ";
    for (const Case& c : cases) {
        write_edited_save(c.edit);
        const std::uint64_t before = draws_taken();
        const int status = play(round + round, 777u);
        EXPECT_TRUE(status == 0 || status == 1) << c.name;
        EXPECT_EQ(printed().rfind(title, 0), 0u) << c.name << ": the save was reset";
        EXPECT_LT(draws_taken() - before, 1'000'000u) << c.name;
    }
}

}  // namespace
}  // namespace kestrune::testing
