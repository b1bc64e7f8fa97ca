// SPDX-License-Identifier: MIT
#include "fight_test.hpp"

#include "arena/champions.hpp"
#include "combat/duel.hpp"
#include "core/dialogue.hpp"
#include "core/random.hpp"

namespace kestrune::testing {

// Clears everything one table case could leave for the next: the whole game state, the text
// printed so far, and any scripted values still queued.
void FightTest::new_case() {
    game = GameState{};
    take_printed();
    clear_scripted_random();
}

void duel() { fight_champion(magic_items()); }

// InputEnded is how a fight stops when it tries to read past the typed answers, so false means the
// fight was still waiting for a choice.
bool FightTest::play(void (*fight)(), const std::string& answers) {
    type(answers);
    try {
        fight();
        return true;
    } catch (const InputEnded&) {
        return false;
    }
}

std::string FightTest::first_turn_screen() const {
    const std::string text = printed();
    const std::size_t start = text.find('\f');
    if (start == std::string::npos) return "";
    const std::size_t end = text.find("Start of turn.", start);
    // Example: "menu\fHit.\nStart of turn." gives start 4 and end 10, so 5 characters are
    // returned, "Hit.\n"; with no later status line the rest of the text is returned.
    return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

std::vector<std::int32_t> joined(std::vector<std::int32_t> first, const std::vector<std::int32_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void script_draws(const std::vector<std::int32_t>& draws) {
    for (const std::int32_t r : draws) script_random({r});
}

}  // namespace kestrune::testing
