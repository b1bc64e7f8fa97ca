// SPDX-License-Identifier: MIT
// Levels from experience. Each call grants at most one normal level (up to 20), whose next
// threshold is the old one times 1.5 plus 100, truncated; level 20 then leads to the final
// level 21, after which the threshold stays 0 and nothing more is due.
#include "combat/level_up.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/translation.hpp"

namespace kestrune {

namespace {

// Announces and applies the gains of any level, the final one included; karma is left uncapped.
void gain_level() {
    out() << tr(
        "Attack increased by 2\n"
        "Defense increased by 2\n"
        "Mp increased by 1\n"
        "Hp increased by 10\n\n");
    game.attack += 2;
    game.defense += 2;
    game.max_mp += 1;
    game.mp = game.max_mp;
    game.max_hp += 10;
    game.hp = game.max_hp;
    game.level += 1;
    game.karma += 10;
}

// The level at which each spell is taught, in menu order, and the line that announces it.
struct SpellLesson {
    std::int32_t level;
    std::string_view (*message)();
};

constexpr std::array<SpellLesson, 4> spell_lessons{{
    {2, [] { return tr("You learned fireball!\n\n"); }},
    {4, [] { return tr("You learned cure!\n\n"); }},
    {6, [] { return tr("You learned weakness!\n\n"); }},
    {8, [] { return tr("You learned Lightning bolt!\n\n"); }},
}};

// Teaches, in menu order, every spell the level allows and the character lacks: spell n is
// taught while fewer than n are known, so a character behind its level can learn several at once.
void teach_spells() {
    for (std::int32_t rank = 1; rank <= 4; ++rank) {
        const SpellLesson& lesson = spell_lessons[static_cast<std::size_t>(rank - 1)];
        if (game.spells_known < rank && game.level >= lesson.level) {
            out() << lesson.message();
            game.spells_known += 1;
        }
    }
}

}  // namespace

void check_level_up() {
    if (game.experience >= game.next_level_experience && game.level < 20) {
        clear_screen();
        out() << tr("Congratulations! You gained a level!\n");
        gain_level();
        game.next_level_experience = game.next_level_experience * 15 / 10 + 100;
        teach_spells();
    }
    // Tested after the normal level, so reaching 20 can lead straight on to 21 in one call.
    if (game.experience >= game.next_level_experience && game.level == 20) {
        clear_screen();
        out() << tr(
            "Congratulations! You gained a level!\n"
            "You have achieved the highest possible level!\n");
        gain_level();
        game.next_level_experience = 0;
    }
}

}  // namespace kestrune
