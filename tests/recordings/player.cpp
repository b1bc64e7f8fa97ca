// SPDX-License-Identifier: MIT
#include "player.hpp"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>

namespace kestrune::sessions {

namespace {

constexpr std::string_view prompt = "Your choice: ";

bool ends_with(std::string_view text, std::string_view tail) { return text.ends_with(tail); }

// The line just above a prompt at the end of `screen`.
std::string_view line_above_prompt(std::string_view screen) {
    screen.remove_suffix(prompt.size());
    if (!screen.empty() && screen.back() == '\n') screen.remove_suffix(1);
    const std::size_t start = screen.rfind('\n');
    return start == std::string_view::npos ? screen : screen.substr(start + 1);
}

// The number that follows the last `label` in `screen`, if any.
std::optional<std::int64_t> number_after(std::string_view screen, std::string_view label) {
    const std::size_t at = screen.rfind(label);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t position = at + label.size();
    const bool negative = position < screen.size() && screen[position] == '-';
    if (negative) ++position;
    std::int64_t value = 0;
    bool digits = false;
    for (; position < screen.size() && screen[position] >= '0' && screen[position] <= '9'; ++position) {
        value = std::min<std::int64_t>(value * 10 + (screen[position] - '0'), std::int64_t{1} << 40);
        digits = true;
    }
    if (!digits) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

Player::Player(Plan plan)
    : plan_(std::move(plan)), draws_(plan_.seed), opening_(plan_.opening.begin(), plan_.opening.end()) {}

bool Player::chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(draws_) < p; }

int Player::between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(draws_); }

// The index of the weight drawn, each with its share of the total.
int Player::pick(const std::vector<int>& weights) {
    int draw = between(1, std::accumulate(weights.begin(), weights.end(), 0));
    for (std::size_t i = 0; i < weights.size(); ++i) {
        draw -= weights[i];
        if (draw <= 0) return static_cast<int>(i);
    }
    return 0;
}

// What players type when they do not answer the menu: letters, nothing, numbers out of range,
// signs, leading zeros, two answers on one line.
std::string Player::noise() {
    static const std::vector<std::string> answers{
        "x",  "",    "  ",  "-1",  "0",   "9", "99999999999", "18446744073709551617", "+2", "007", "-2147483649", "2 2",
        "4x", "\t3", "5\r", "\v1", "\f2", "+", "-",
    };
    return answers[static_cast<std::size_t>(between(0, static_cast<int>(answers.size()) - 1))];
}

void Player::remember(const std::string& screen) {
    for (const std::string_view label : {"Gold: ", "Current gold: ", "Your gold: "})
        if (const auto gold = number_after(screen, label)) gold_ = *gold;
    // The stats block's "Hp: 12/20" and a fight's "Your hp: 12/20".
    for (const std::string_view label : {"Hp: ", "Your hp: "}) {
        const std::size_t at = screen.rfind(label);
        if (at == std::string::npos) continue;
        const std::string_view rest = std::string_view(screen).substr(at);
        if (const auto hp = number_after(rest, label)) hp_ = *hp;
        if (const auto max = number_after(rest.substr(0, rest.find('\n')), "/")) max_hp_ = *max;
    }
}

std::optional<std::string> Player::answer(const std::string& screen) {
    ++answers_;
    remember(screen);
    if (!opening_.empty()) {
        std::string first = std::move(opening_.front());
        opening_.pop_front();
        return first;
    }
    // A game that does not find its way home ends with its input.
    if (answers_ > 3 * plan_.budget + 60) return std::nullopt;
    leaving_ = leaving_ || answers_ > plan_.budget;

    const std::string_view text = screen;
    if (ends_with(text, "Bet: ")) return bet();
    if (ends_with(text, "Enter level: ") || ends_with(text, "Enter attack: ") || ends_with(text, "Enter defense: ") ||
        ends_with(text, "Enter max hp: "))
        return creature_value(screen);
    if (!ends_with(text, prompt)) return "1";
    const std::string_view above = line_above_prompt(text);
    if (plan_.focus == Focus::champions && !leaving_) {
        if (above == "0. Credits and info.") return "5";
        if (above == "5. Return to town") return "1";
        if (above == "1. Attack" || above == "2. Cast a spell") return "1";
    }
    if (above == "0. Credits and info.") {
        if (leaving_ && plan_.quits_without_saving) {
            // The last line of a closed input has no line end.
            unended_ = true;
            return "x";
        }
        if (leaving_) return "7";
        return chance(plan_.noise) ? noise() : village();
    }
    if (chance(plan_.noise) && !leaving_) return noise();
    if (above == "3. Go back to the village.") return forest();
    if (above.starts_with("Current hp: ")) return healer(screen);
    if (above == "3. Run") return monster_fight(screen);
    if (above == "1. Attack" || above == "2. Cast a spell") return duel();
    if (above.ends_with(" mp") && text.find("Choose a spell.") != std::string_view::npos) return spell(screen);
    if (above.starts_with("Current gold: ")) return pub();
    if (above == "Do it? 1=yes 2=no") return std::to_string(pick({70, 20, 10}) + 1);
    if (above == "2. Bail out") return leaving_ ? "2" : std::to_string(pick({85, 8, 7}) + 1);
    if (above == "3. Walk away") return std::to_string(pick({40, 25, 25, 10}) + 1);
    if (above == "5. Return to town") return leaving_ ? "5" : std::to_string(pick({30, 8, 5, 25, 15, 4}) + 1);
    if (above == "Battle which enemy? (0 to return)") return champion(screen);
    // The dice game's offer, the potion and the beggar: yes, no, or neither.
    return std::to_string(pick({50, 40, 10}) + 1);
}

std::optional<std::string> Player::key() {
    ++pauses_;
    if (plan_.ends_at_pause && pauses_ >= *plan_.ends_at_pause) return std::nullopt;
    static const std::vector<std::string> keys{" ", "\n", "q", "\x1b[A", "\xc3\xa9"};
    return keys[static_cast<std::size_t>(pick({60, 20, 10, 5, 5}))];
}

std::string Player::village() {
    std::vector<int> weights{30, 8, 8, 12, 14, 4, 2};  // forest, stores, pub, arena, stats, credits
    switch (plan_.focus) {
        case Focus::anywhere:
            break;
        case Focus::forest:
            weights[0] *= 4;
            break;
        case Focus::stores:
            weights[1] *= 4;
            weights[2] *= 4;
            break;
        case Focus::pub:
            weights[3] *= 5;
            break;
        case Focus::arena:
        case Focus::champions:
            weights[4] *= 5;
            break;
    }
    const int choice = pick(weights) + 1;
    return std::to_string(choice == 7 ? 0 : choice);
}

std::string Player::forest() {
    if (leaving_) return "3";
    const bool hurt = hp_ * 3 < max_hp_;
    const int choice = pick({hurt ? 20 : 60, hurt ? 40 : 8, 8, 5});
    return choice < 3 ? std::to_string(choice + 1) : "0790";  // the last: the hidden event
}

std::string Player::healer(const std::string& screen) {
    if (screen.find("2. Heal what you can afford.") != std::string::npos) return std::to_string(pick({30, 40, 15}) + 1);
    return std::to_string(pick({60, 10, 20, 10}) + 1);
}

std::string Player::monster_fight(const std::string& screen) {
    const bool spells = screen.find("2. Cast a spell") != std::string::npos;
    if (hp_ * 4 < max_hp_) return std::to_string(pick({30, spells ? 30 : 2, 40}) + 1);
    const int choice = pick({75, spells ? 12 : 3, 5, 3});
    // The last: a wasted turn, -4 or 0.
    return std::to_string(choice < 3 ? choice + 1 : between(-1, 0) * 4);
}

std::string Player::duel() { return std::to_string(pick({80, 12, 4, 4}) + 1); }

std::string Player::spell(const std::string& screen) {
    int known = 0;
    for (const char* line : {"1. Fireball.", "2. Cure.", "3. Weakness.", "4. Lightning Bolt."})
        if (screen.find(line) != std::string::npos) ++known;
    const std::int64_t mp = number_after(screen, "Mp: ").value_or(0);
    std::vector<int> affordable;
    for (int n = 1; n <= known; ++n)
        if (n <= mp) affordable.push_back(n);
    if (!affordable.empty() && chance(0.8))
        return std::to_string(
            affordable[static_cast<std::size_t>(between(0, static_cast<int>(affordable.size()) - 1))]);
    return std::to_string(pick({2, 8, 8, 8, 8, 2}));  // 1 to 4 refused when not affordable, 0 and 5 ignored
}

std::string Player::pub() {
    if (leaving_) return "4";
    if (gold_ < 50) return std::to_string(pick({10, 10, 10, 70}) + 1);
    return std::to_string(pick({4, 45, 35, 12}) + 1);
}

std::string Player::bet() {
    // With more than a billion, a quarter of it: the pot passes 32 bits in a few throws.
    const bool billions = gold_ > 1000000000;
    switch (pick({10, 40, billions ? 400 : 20, 15, 10, billions ? 50 : 0})) {
        case 0:
            return "0";
        case 1:
            return std::to_string(between(1, 50));
        case 2:
            return std::to_string(std::max<std::int64_t>(gold_ / 4, 1));
        case 3:
            return std::to_string(gold_ + between(1, 100));
        case 4:
            return std::to_string(-between(1, 20));
        default:
            return std::to_string(gold_);  // all of it
    }
}

// Mostly the weakest champion not yet beaten; now and then any of them, none, or no number of the list.
std::string Player::champion(const std::string& screen) {
    if (leaving_) return "0";
    const bool in_order = plan_.focus == Focus::champions;
    int weakest = 0;
    std::vector<int> beaten;
    for (int n = 1; n <= 20; ++n) {
        const std::string label = (n < 10 ? "level  " : "level ") + std::to_string(n) + " (";
        const std::size_t at = screen.rfind(label);
        if (at < 4) continue;
        if (screen.compare(at - 4, 4, "[x] ") == 0) {
            beaten.push_back(n);
        } else if (weakest == 0) {
            weakest = n;
        }
    }
    if (in_order) {
        leaving_ = weakest == 0;
        return std::to_string(weakest);
    }
    switch (pick({50, 20, beaten.empty() ? 0 : 10, 12, 5})) {
        case 0:
            return std::to_string(weakest);
        case 1:
            return std::to_string(between(1, 20));
        case 2:
            return std::to_string(beaten[static_cast<std::size_t>(between(0, static_cast<int>(beaten.size()) - 1))]);
        case 3:
            return "0";
        default:
            return chance(0.5) ? "21" : "-3";
    }
}

// Weak creatures mostly, so that the player wins some; now and then one beyond every cap or below 0.
std::string Player::creature_value(const std::string& screen) {
    const bool wild = chance(0.12);
    if (ends_with(screen, "Enter level: ")) return std::to_string(wild ? between(-2, 60) : between(0, 4));
    if (ends_with(screen, "Enter max hp: ")) return std::to_string(wild ? between(-5, 60000) : between(1, 25));
    return std::to_string(wild ? between(-3, 600) : between(0, 3));
}

// Each line of answers is the player's, asked for when the game needs more.
std::size_t PlayerConsole::read(char* buffer, std::size_t capacity) {
    if (line_.empty()) {
        if (ended_) return 0;
        const std::optional<std::string> line = player_.answer(take_screen());
        ended_ = !line || player_.unended();
        if (!line) return 0;
        line_ = *line + (ended_ ? "" : "\n");
    }
    const std::size_t count = std::min(capacity, line_.size());
    line_.copy(buffer, count);
    line_.erase(0, count);
    return count;
}

std::optional<std::string> PlayerConsole::wait_for_key() {
    take_screen();
    return player_.key();
}

std::string PlayerConsole::take_screen() {
    std::string screen = std::exchange(shown_, std::string());
    // The player reads the screen as it stands: what follows the last clear.
    for (const std::string_view clear : {std::string_view("\f"), std::string_view("\x1b[3J")}) {
        const std::size_t at = screen.rfind(clear);
        if (at != std::string::npos) screen.erase(0, at + clear.size());
    }
    return screen;
}

}  // namespace kestrune::sessions
