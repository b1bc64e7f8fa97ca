// SPDX-License-Identifier: MIT
// The forest: spawning one monster, and a long session of forest fights through the forest's
// menu loop.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "forest/forest.hpp"
#include "forest/monsters.hpp"
#include "platform/no_system/scripted_console.hpp"
#include "session.hpp"

namespace kestrune::bench {
namespace {

// A level-10 monster: its stats (177 draws), the roll for its picture, the banner and the picture.
void BM_SpawnForestMonster(benchmark::State& state) {
    const BenchConsole console;
    seed_random(12345);
    game = GameState{};
    game.level = 10;
    for (auto _ : state) {
        spawn_forest_monster();
        benchmark::DoNotOptimize(game.enemy_hp);
    }
}
BENCHMARK(BM_SpawnForestMonster);

constexpr std::int32_t forest_fights = 10'000;
constexpr std::uint32_t forest_seed = 12345;

// Plays a new character through the forest, with the benchmark's seed, as a simple player
// would: "3" to the gnome's offer (walk away) and "1" to every other question (search, attack).
// Returns its answers: a session of exactly `fights` fights that then goes back to the village.
std::string forest_answers(std::int32_t fights) {
    platform::ScriptedConsole console;
    std::string answers;
    std::int32_t banners = 0;
    // Each time the game asks, the player looks at what it showed since the last answer, and stops
    // at the search that drew the banner of the fight too many.
    console.before_each_read([&] {
        const std::string shown = console.take_printed();
        for (std::size_t at = shown.find("Battle!"); at != std::string::npos; at = shown.find("Battle!", at + 1))
            ++banners;
        if (banners > fights) return;
        const std::string answer = shown.find("Walk away") != std::string::npos ? "3\n" : "1\n";
        answers += answer;
        console.type(answer);
    });
    attach_console(console);
    seed_random(forest_seed);
    game = GameState{};
    try {
        enter_forest();
    } catch (const InputEnded&) {
    }
    // The last answer was the search that drew the banner of the fight too many.
    return answers.substr(0, answers.size() - 2) + "3\n";
}

// 10,000 forest fights (and the events met on the way) through the forest's menu loop, output
// thrown away, from a new character.
void BM_ForestSession(benchmark::State& state) {
    const std::string answers = forest_answers(forest_fights);
    BenchConsole console;
    for (auto _ : state) {
        console.answer(answers);
        seed_random(forest_seed);
        game = GameState{};
        enter_forest();
    }
    if (!console.answers_used_up()) state.SkipWithError("the session ended off its script");
    state.counters["fights"] = forest_fights;
    state.counters["answers"] = static_cast<double>(answers.size()) / 2;
    state.counters["per_fight"] =
        benchmark::Counter(forest_fights, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ForestSession)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrune::bench
