// SPDX-License-Identifier: MIT
// The arena hall's menu, the tip jar and the summoned creature.
#include "arena/arena_hall.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "arena/champions.hpp"
#include "arena/rules_board.hpp"
#include "combat/monster_battle.hpp"
#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "core/translation.hpp"
#include "hints/hints.hpp"

namespace kestrune {

namespace {

constexpr std::int32_t largest_tip = 10;
constexpr std::int32_t creature_price = 100;
constexpr std::int32_t creature_level_cap = 20;
constexpr std::int32_t creature_attack_cap = 100;
constexpr std::int32_t creature_defense_cap = 100;
constexpr std::int32_t creature_max_hp_cap = 10000;
constexpr std::int32_t creature_experience_per_level = 10;

// A purse of up to ten gold goes in whole; a fuller one gives a random 1..10. The tip is kept
// here because the hint overwrites `roll`, and the purse must shrink by the number printed.
void tip_silas() {
    if (game.gold <= 0) {
        // TRANSLATORS: Silas's words; the English lacks their closing quote.
        out() << tr("\"I appreciate the thought, but it looks you're broke.\n\n");
        return;
    }
    std::int32_t tip = game.gold;
    if (game.gold > largest_tip) {
        game.roll = roll(largest_tip);
        tip = game.roll;
    }
    out() << tr_n(
        "You put %1$d gold pieces in Silas' tip-jar.\n"
        "He looks happy.\n",
        "You put %1$d gold pieces in Silas' tip-jar.\n"
        "He looks happy.\n",
        tip, {tip});
    give_hint();
    game.gold -= tip;
}

// Reads one of the creature's values straight into its enemy field; only the top is capped.
void ask_creature_value(std::string_view prompt, std::int32_t& field, std::int32_t cap) {
    out() << prompt;
    read_number(field);
    field = std::min(field, cap);
}

// The price is paid before the player designs the creature and is never returned. The creature
// is worth experience by the character's level, no gold, and a karma change drawn from its own.
void summon_creature() {
    if (game.gold < creature_price) {
        out() << tr("You can't afford a battle.\n\n");
        return;
    }
    game.gold -= creature_price;
    out() << tr(
        "You walk over to the wizard summoner, Osric Vanheim.\n"
        "\"What kind of creature shall I summon for you?\" he asks.\n");
    ask_creature_value(tr("Enter level: "), game.enemy_level, creature_level_cap);
    ask_creature_value(tr("Enter attack: "), game.enemy_attack, creature_attack_cap);
    ask_creature_value(tr("Enter defense: "), game.enemy_defense, creature_defense_cap);
    ask_creature_value(tr("Enter max hp: "), game.enemy_max_hp, creature_max_hp_cap);
    game.enemy_hp = game.enemy_max_hp;
    clear_screen();
    game.enemy_experience = creature_experience_per_level * game.level;
    game.enemy_gold = 0;
    const std::int32_t first = random_upto(game.enemy_level);
    const std::int32_t second = random_upto(game.enemy_level);
    const std::int32_t third = random_upto(game.enemy_level);
    game.enemy_karma = game.enemy_level - first + second - third;
    out() << tr(
        // TRANSLATORS: the creature's values, lined up in one column.
        "You entered:\n"
        "Level:   %1$d\n"
        "Attack:  %2$d\n"
        "Defense: %3$d\n"
        "Max hp:  %4$d\n\n",
        {game.enemy_level, game.enemy_attack, game.enemy_defense, game.enemy_max_hp});
    fight_monster();
}

}  // namespace

void enter_arena() {
    clear_screen();
    out() << tr(
        "You decide to go and try your luck at the big arena\n"
        "on the fields behind the city. As you come near the huge\n"
        "building, you hear the sounds of battle.\n");
    game.arena_flag = 1;
    while (game.arena_flag == 1) {
        out() << tr("You walk up to the main counter of the arena.\n"
                    "You know the man behind it: Silas Varro, once one of the greatest\n"
                    "gladiators of the arena, until the day he broke his leg.\n"
                    "Now he sells tickets to fighters and spectators, and now and then\n"
                    "he gives a piece of advice to a warrior who is in need of it.\n")
              << tr("1. Fight a duel\n"
                    "2. Put some gold in Silas' tip-jar\n"
                    "3. Read dueling rules\n"
                    "4. Fight a creature (100 gold)\n"
                    "5. Return to town\n")
              << tr("Your choice: ");
        read_number();
        clear_screen();
        switch (game.choice) {
            case 1:
                choose_champion();
                break;
            case 2:
                tip_silas();
                break;
            case 3:
                read_rules_board();
                break;
            case 4:
                summon_creature();
                break;
            case 5:
                out() << tr("You go back to town.\n\n");
                game.arena_flag = 0;
                break;
            default:
                out() << tr("Invalid input.\n\n");
                break;
        }
    }
}

}  // namespace kestrune
