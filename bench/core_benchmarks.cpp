// SPDX-License-Identifier: MIT
// The game core: the save file's round trip, a long village session through the menu loop, and
// a screen clear done our way against the original console's child shell per clear.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "program/game.hpp"
#include "session.hpp"
#include "village/village_menu.hpp"

namespace kestrune::bench {
namespace {

// "Save and quit" writes the file durably (temporary file, flush to disk, rename); the next start
// reads it back and checks its checksum.
void BM_SaveAndLoadRoundTrip(benchmark::State& state) {
    const ScratchWorkingDirectory directory;
    attach_save(platform::system_store(), save_in_working_folder());
    game = GameState{};
    for (auto _ : state) {
        if (save_game().failure) {
            state.SkipWithError("the save failed");
            break;
        }
        load_game();
        if (compute_checksum() != game.checksum) {
            state.SkipWithError("the loaded checksum does not match");
            break;
        }
    }
}
BENCHMARK(BM_SaveAndLoadRoundTrip);

// 100,000 village answers through the menu loop, output thrown away: the stats screen, the
// credits with their pause and a refused number in turn, then "Save and quit" (nothing is saved:
// the loop ends there).
void BM_VillageSession(benchmark::State& state) {
    constexpr int answer_count = 100'000;
    const std::string answers = cycled_answers({6, 0, 9}, answer_count, 7);
    BenchConsole console;
    for (auto _ : state) {
        console.answer(answers);
        game = GameState{};
        village_loop();
    }
    state.SetItemsProcessed(state.iterations() * (answer_count + 1));
}
BENCHMARK(BM_VillageSession)->Unit(benchmark::kMillisecond);

// One clear on a terminal: the escape sequence joins the buffered output.
void BM_ClearScreenWithEscapes(benchmark::State& state) {
    const BenchConsole console({.output_is_terminal = true, .can_clear = true});
    for (auto _ : state) clear_screen();
}
BENCHMARK(BM_ClearScreenWithEscapes);

// One clear as the original console did it: the output flushed, then a child shell that runs the
// clear command (its screen output thrown away).
void BM_ClearScreenWithChildShell(benchmark::State& state) {
    for (auto _ : state) {
        std::fflush(stdout);
        if (std::system("TERM=xterm clear >/dev/null") != 0) {
            state.SkipWithError("the clear command failed");
            break;
        }
    }
}
BENCHMARK(BM_ClearScreenWithChildShell)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrune::bench
