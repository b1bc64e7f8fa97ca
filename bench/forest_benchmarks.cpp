// SPDX-License-Identifier: MIT
// The forest: spawning one monster, and a long session of forest fights through the forest's
// menu loop.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/console.hpp"
#include "core/game_state.hpp"
#include "core/random.hpp"
#include "forest/forest.hpp"
#include "forest/monsters.hpp"
#include "session.hpp"

namespace kestrune::bench {
namespace {

// A level-10 monster: its stats (177 draws), the roll for its picture, the banner and the picture.
void BM_SpawnForestMonster(benchmark::State& state) {
    NullOutput discarded;
    const ConsoleOnStreams console(nullptr, discarded);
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
// It writes its answers down and stops at the search that would start one fight too many.
class ForestPlayer : public std::streambuf {
public:
    // The answers of a session of exactly `fights` fights that then goes back to the village.
    std::string record(std::int32_t fights) {
        fights_ = fights;
        const ConsoleOnStreams console(this, watch_);
        seed_random(forest_seed);
        game = GameState{};
        try {
            enter_forest();
        } catch (const InputEnded&) {
        }
        // The last answer was the search that drew the banner of the fight too many.
        return answers_.substr(0, answers_.size() - 2) + "3\n";
    }

protected:
    int_type underflow() override {
        if (watch_.banners > fights_) return traits_type::eof();
        answer_ = watch_.gnome_asks ? "3\n" : "1\n";
        watch_.gnome_asks = false;
        answers_ += answer_;
        setg(answer_.data(), answer_.data(), answer_.data() + answer_.size());
        return traits_type::to_int_type(answer_[0]);
    }

private:
    // Keeps no output, but notes each fight's battle banner and the gnome's question.
    class Watch : public NullOutput {
    public:
        std::int32_t banners = 0;
        bool gnome_asks = false;

    protected:
        std::streamsize xsputn(const char* text, std::streamsize count) override {
            const std::string_view piece(text, static_cast<std::size_t>(count));
            if (piece.find("Battle!") != std::string_view::npos) ++banners;
            if (piece.find("Walk away") != std::string_view::npos) gnome_asks = true;
            return count;
        }
    };

    Watch watch_;
    std::string answer_;
    std::string answers_;
    std::int32_t fights_ = 0;
};

// 10,000 forest fights (and the events met on the way) through the forest's menu loop, output
// thrown away, from a new character.
void BM_ForestSession(benchmark::State& state) {
    ReplayedInput answers(ForestPlayer().record(forest_fights));
    NullOutput discarded;
    const ConsoleOnStreams console(&answers, discarded);
    for (auto _ : state) {
        answers.rewind();
        seed_random(forest_seed);
        game = GameState{};
        enter_forest();
    }
    if (answers.position() + 1 != answers.answers().size()) state.SkipWithError("the session ended off its script");
    state.counters["fights"] = forest_fights;
    state.counters["answers"] = static_cast<double>(answers.answers().size()) / 2;
    state.counters["per_fight"] =
        benchmark::Counter(forest_fights, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ForestSession)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrune::bench
