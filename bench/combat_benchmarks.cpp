// SPDX-License-Identifier: MIT
// The fights: one turn of a monster battle and of an arena duel, and one level-up.
#include <benchmark/benchmark.h>

#include "arena/champions.hpp"
#include "combat/duel.hpp"
#include "combat/level_up.hpp"
#include "combat/monster_battle.hpp"
#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "session.hpp"

namespace kestrune::bench {
namespace {

constexpr int turns_per_fight = 1000;

// Two sides that cannot fall within the fight: every turn is an ordinary one (status, menu,
// regeneration, the character's attack and the enemy's blow).
GameState endless_fight() {
    GameState state;
    state.attack = 30;
    state.defense = 30;
    state.max_mp = 5;
    state.hp = state.max_hp = 1'000'000;
    state.has_troll_amulet = 1;
    state.enemy_attack = 25;
    state.enemy_defense = 25;
    state.enemy_hp = state.enemy_max_hp = 1'000'000;
    state.enemy_level = 10;
    return state;
}

// The duel as the arena starts it.
void duel() { fight_champion(magic_items()); }

// Runs `fight` for `turns_per_fight` attacks; the end of the answers stops it, as it stops the game.
template <void (*fight)()>
void BM_FightTurn(benchmark::State& state) {
    const std::string answers = cycled_answers({1}, turns_per_fight - 1, 1);
    BenchConsole console;
    seed_random(12345);
    for (auto _ : state) {
        console.answer(answers);
        game = endless_fight();
        try {
            fight();
        } catch (const InputEnded&) {
        }
    }
    state.counters["per_turn"] =
        benchmark::Counter(static_cast<double>(turns_per_fight),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FightTurn<fight_monster>)->Name("BM_MonsterFightTurn")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FightTurn<duel>)->Name("BM_DuelTurn")->Unit(benchmark::kMicrosecond);

// A level-up from level 1, with its texts, new stats and the first spell.
void BM_LevelUp(benchmark::State& state) {
    const BenchConsole console;
    for (auto _ : state) {
        game = GameState{};
        game.experience = game.next_level_experience;
        check_level_up();
        benchmark::DoNotOptimize(game.level);
    }
}
BENCHMARK(BM_LevelUp);

}  // namespace
}  // namespace kestrune::bench
