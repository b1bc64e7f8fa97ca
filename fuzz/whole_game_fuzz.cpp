// SPDX-License-Identifier: MIT
// Fuzzes the whole game in-process: arbitrary answers from an arbitrary save. Every game must end
// (Save and quit, or the end of the input), and no single answer may set off unbounded work.
//
// Input layout: the save file's bytes, a NUL, the answers, a NUL, then generator values, two
// bytes each, that the first draws return (the seeded generator takes over after them). Without
// a NUL the whole input is answers and there is no save file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/random.hpp"
#include "core/save_file.hpp"
#include "core/scripted_draws.hpp"
#include "fuzz_support.hpp"
#include "platform/no_system/scripted_console.hpp"
#include "program/game.hpp"

namespace kestrune::fuzzing {
namespace {

// One answer may set off at most this many draws and this much text. Play never comes near:
// a forest fight's set-up is about 180 draws and the longest screen a few kilobytes.
constexpr std::uint64_t draws_per_answer = 100'000;
constexpr std::uint64_t bytes_per_answer = 1 << 20;

struct Parts {
    std::optional<std::string> save;
    std::string_view answers;
    std::string_view draws;
};

Parts split(std::string_view input) {
    const std::size_t first = input.find('\0');
    if (first == std::string_view::npos) return {std::nullopt, input, {}};
    Parts parts{std::string(input.substr(0, first)), input.substr(first + 1), {}};
    const std::size_t second = parts.answers.find('\0');
    if (second != std::string_view::npos) {
        parts.draws = parts.answers.substr(second + 1);
        parts.answers = parts.answers.substr(0, second);
    }
    return parts;
}

// Checks the work done since the last check against the bounds of one answer.
class AnswerBudget {
public:
    explicit AnswerBudget(const platform::ScriptedConsole& console) : console_(console) { restart(); }

    void check() {
        const std::uint64_t draws = draws_taken() - draws_at_start_;
        const std::uint64_t bytes = console_.shown_bytes() - bytes_at_start_;
        if (draws > draws_per_answer) fail("one answer took " + std::to_string(draws) + " draws");
        if (bytes > bytes_per_answer) fail("one answer printed " + std::to_string(bytes) + " bytes");
        restart();
    }

private:
    void restart() {
        draws_at_start_ = draws_taken();
        bytes_at_start_ = console_.shown_bytes();
    }

    const platform::ScriptedConsole& console_;
    std::uint64_t draws_at_start_ = 0;
    std::uint64_t bytes_at_start_ = 0;
};

}  // namespace
}  // namespace kestrune::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrune;
    using namespace kestrune::fuzzing;
    const InScratchDirectory in_scratch;
    const Parts parts = split(std::string_view(reinterpret_cast<const char*>(data), size));
    put_save_file(parts.save);

    clear_scripted_random();
    for (std::size_t i = 0; i + 1 < parts.draws.size(); i += 2) {
        const auto high = static_cast<unsigned char>(parts.draws[i]);
        const auto low = static_cast<unsigned char>(parts.draws[i + 1]);
        script_random({static_cast<std::int32_t>(((high << 8) | low) & 0x7fff)});
    }

    // One byte at a time, so that the budget is checked between any two answers; the text shown
    // is only counted.
    platform::ScriptedConsole console;
    for (const char byte : parts.answers) console.type(std::string_view(&byte, 1));
    console.discard_output();
    AnswerBudget budget(console);
    console.before_each_read([&budget] { budget.check(); });

    const int status = run_game(console, platform::system_store(), save_in_working_folder(), 20240601u);
    budget.check();
    clear_scripted_random();

    if (status == 0) {
        // What was saved is what the game ended with, and it loads again without a reset.
        const std::string ended_with = save_file_text();
        if (read_save_file() != ended_with) fail("the save file differs from the final state");
        game = GameState{};
        load_game();
        if (compute_checksum() != game.checksum) fail("the saved game is reset when loaded:\n" + ended_with);
    } else if (status == 1) {
        if (read_save_file() != parts.save) fail("a game that ended without saving changed the save file");
        if (console.errors_written().find("the input ended") == std::string::npos)
            fail("no message for the ended input");
    } else {
        fail("the game ended with status " + std::to_string(status));
    }
    // Only a file that did not load is kept beside the save, and only as it was; besides them, the
    // folder holds at most the lock file that a build without Linux's extras keeps there.
    const std::optional<std::string> kept = read_kept_file();
    if (kept && kept != parts.save) fail("the kept copy differs from the file that did not load");
    const std::size_t lock_file = std::filesystem::is_regular_file("Kestrune.lock") ? 1u : 0u;
    if (directory_entry_count() != (read_save_file() ? 1u : 0u) + (kept ? 1u : 0u) + lock_file)
        fail("a file was left beside the save file");
    return 0;
}
