// SPDX-License-Identifier: MIT
// Random save files and answers: characters that play makes or that only editing makes, and
// answers as a player types them, odd ones included.
#include "random_sessions.hpp"

#include <cstdlib>
#include <iterator>
#include <limits>

#include "core/game_state.hpp"
#include "core/save_file.hpp"

namespace kestrune::testing {

// In 12 of 100 calls it returns one of the eight 32-bit edge values, whatever the range asked for;
// otherwise it returns a uniform draw from low to high, both included.
std::int32_t RandomSessions::field_value(std::int32_t low, std::int32_t high) {
    constexpr std::int32_t edges[] = {0,
                                      -1,
                                      1,
                                      std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max() - 5,
                                      std::numeric_limits<std::int32_t>::min() + 5,
                                      -100};
    if (chance(12)) return edges[below(std::size(edges))];
    // The span is taken in 64 bits so that wide ranges such as 0 to INT_MAX - 1 do not overflow.
    // For -50 to 300 the span is 351, and the result is -50 plus a draw below 351.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(low) + below(span));
}

std::string RandomSessions::valid_save() {
    // save_file_text writes the save from the global game, so the caller's state is set aside here
    // and put back after the text is made.
    const GameState kept = game;
    game = GameState{};
    // Most levels fall between 1 and 21; one in five reaches up to 1000.
    game.level = field_value(1, chance(80) ? 21 : 1000);
    // Events raise attack and defense for free, so a long game can take the stores' prices, 200
    // a point, through all of 32 bits: now and then a character that far along.
    game.attack = chance(10) ? field_value(2, 25'000'000) : field_value(2, 60);
    game.defense = chance(10) ? field_value(2, 25'000'000) : field_value(2, 60);
    game.max_mp = field_value(0, 25);
    game.mp = field_value(0, 25);
    game.max_hp = field_value(20, 300);
    game.hp = field_value(-50, 300);
    game.experience = field_value(0, 40000);
    game.next_level_experience = field_value(0, 60000);
    // Three in ten characters hold at most 30000 gold; the rest range up to INT_MAX - 1.
    game.gold = field_value(0, chance(30) ? 30000 : std::numeric_limits<std::int32_t>::max() - 1);
    game.karma = field_value(-150, 150);
    game.spells_known = field_value(0, 4);
    game.beggar_helped = field_value(0, 1);
    // Each champion is marked beaten on its own, with a chance of 40 in 100.
    for (std::int32_t& beaten : game.champions_beaten) beaten = chance(40) ? 1 : 0;
    game.has_elven_cape = field_value(0, 1);
    game.has_troll_amulet = field_value(0, 1);
    game.has_vampire_blade = field_value(0, 1);
    std::string text = save_file_text();
    game = kept;
    return text;
}

std::optional<std::string> RandomSessions::broken_save() {
    // The four kinds are equally likely: no file, text that is not a save, a cut valid save, and a
    // valid save with one digit changed.
    switch (below(4)) {
        case 0:
            return std::nullopt;
        case 1:
            return std::string("not a save\n");
        case 2: {
            const std::string text = valid_save();
            // The length kept is below the full size, so at least the last character is lost; a
            // length of 0 gives an empty file.
            return text.substr(0, below(static_cast<std::uint32_t>(text.size())));
        }
        default: {
            std::string text = valid_save();
            // Flipping the low bit swaps a digit with its pair, such as '4' and '5' or '8' and
            // '9', so the attack no longer matches the stored checksum.
            text[text.find('\n') - 1] ^= 1;  // the last digit of the attack
            return text;
        }
    }
}

std::string RandomSessions::answer(std::uint32_t quit_per_mille) {
    static const char* const odd[] = {
        "abc",         "x",    "-", "+",  "+-1", "-3",  "+2",  "99999999999999999999", "-2147483649", "2147483647",
        "-2147483648", "0790", "",  "  ", "4x",  "1 2", "0007"};
    static const char* const small[] = {"0", "1", "2", "3", "4", "5", "6", "8", "9"};
    std::string text;
    // The rate is out of 1000: a rate of 60 makes about 6 answers in 100 quit.
    if (below(1000) < quit_per_mille) {
        text = chance(50) ? "7" : "6\n7";  // with the stats just before, when in the village
    } else {
        // The split is 65 in 100 single digits, 10 numbers from 10 to 24, 5 numbers below 20000
        // and 20 odd strings. The single digits leave out 7, so quitting comes only from the rate
        // above.
        const std::uint32_t kind = below(100);
        if (kind < 65)
            text = small[below(std::size(small))];
        else if (kind < 75)
            text = std::to_string(10 + below(15));
        else if (kind < 80)
            text = std::to_string(below(20000));
        else
            text = odd[below(std::size(odd))];
    }
    // One answer in seven or so ends with a space, so several answers can share one line.
    return text + (chance(85) ? "\n" : " ");
}

std::string RandomSessions::answers() {
    std::string text = "6\n";  // the loaded character's stats come first
    constexpr std::uint32_t quit_rates[] = {2, 10, 60};
    const std::uint32_t quit_per_mille = quit_rates[below(std::size(quit_rates))];
    // A session has 1 to 400 answers, or with a chance of 20 in 100, 1 to 3000.
    const std::uint32_t count = 1 + below(chance(20) ? 3000 : 400);
    for (std::uint32_t i = 0; i < count; ++i) text += answer(quit_per_mille);
    return text;
}

std::uint32_t random_sessions_seed() {
    if (const char* seed = std::getenv("KESTRUNE_SOAK_SEED")) return static_cast<std::uint32_t>(std::stoul(seed));
    return std::random_device{}();
}

}  // namespace kestrune::testing
