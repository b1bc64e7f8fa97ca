// SPDX-License-Identifier: MIT
// A simple player for the sessions that the recordings are chosen from: it reads what the game
// shows since its last answer, tells the prompt by its last lines, and answers at random with
// weights of its own. A console hands the game its answers one line at a time as the game asks.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.hpp"

namespace kestrune::sessions {

// Where a player likes to go from the village; `champions` challenges them all in order.
enum class Focus { anywhere, forest, stores, pub, arena, champions };

// How one session is played.
struct Plan {
    std::uint32_t seed = 1;             // the player's own draws, apart from the game's
    Focus focus = Focus::anywhere;      // the village choice it prefers
    int budget = 120;                   // answers after which it heads home and saves
    bool quits_without_saving = false;  // at home it leaves the input without answering 7
    double noise = 0.03;                // the share of answers that are no menu's choice
    std::vector<std::string> opening;   // answers given first, whatever the screens say
    std::optional<int> ends_at_pause;   // on a keyboard: the input ends at this pause
};

class Player {
public:
    explicit Player(Plan plan);

    // The next line of answers for `screen`, the text shown since the last one; nothing ends
    // the input.
    std::optional<std::string> answer(const std::string& screen);
    // The key for a pause that waits; nothing ends the input.
    std::optional<std::string> key();

    int answers() const { return answers_; }
    // True once the last answer given was the input's last, without a line end.
    bool unended() const { return unended_; }

private:
    bool chance(double p);
    int pick(const std::vector<int>& weights);
    int between(int low, int high);
    std::string noise();
    void remember(const std::string& screen);

    std::string village();
    std::string forest();
    std::string healer(const std::string& screen);
    std::string monster_fight(const std::string& screen);
    std::string duel();
    std::string spell(const std::string& screen);
    std::string pub();
    std::string bet();
    std::string champion(const std::string& screen);
    std::string creature_value(const std::string& screen);

    Plan plan_;
    std::mt19937 draws_;
    std::deque<std::string> opening_;
    int answers_ = 0;
    int pauses_ = 0;
    bool leaving_ = false;
    bool unended_ = false;
    std::int64_t gold_ = 100;  // as last shown
    std::int64_t hp_ = 20;
    std::int64_t max_hp_ = 20;
};

// A console that asks a player for each line of answers when the game needs one, and keeps what
// the game shows for the player to read.
class PlayerConsole final : public platform::Console {
public:
    PlayerConsole(Player& player, platform::ConsoleBehaviour behaviour) : player_(player), behaviour_(behaviour) {}

    platform::ConsoleBehaviour behaviour() const override { return behaviour_; }
    void prepare() override {}
    void restore() override {}
    std::size_t read(char* buffer, std::size_t capacity) override;
    std::string input_failure() const override { return {}; }
    bool write(std::string_view text) override {
        shown_ += text;
        return true;
    }
    bool flush() override { return true; }
    std::string output_failure() const override { return {}; }
    void report(std::string_view message) override { errors_ += message; }
    std::optional<std::string> wait_for_key() override;
    std::optional<std::string> key_within(int /*milliseconds*/) override { return wait_for_key(); }
    void hold_window_before_exit() override {}

private:
    // What the game showed since the player's last answer or key, taken.
    std::string take_screen();

    Player& player_;
    platform::ConsoleBehaviour behaviour_;
    std::string shown_;
    std::string errors_;
    std::string line_;  // the rest of the line of answers being handed to the game
    bool ended_ = false;
};

}  // namespace kestrune::sessions
