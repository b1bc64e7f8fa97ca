// SPDX-License-Identifier: MIT
// The sessions that tools/recordings.py chooses the recordings from: seeded games of a simple
// player, each from a starting save crafted for the rules it should reach (the last champion, the
// wrap of a level threshold, an edited save's extremes), recorded as --record records a game.
// Usage: kestrune_session_player FOLDER [SESSIONS]   writes FOLDER/<scenario>-<n>.rec
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.hpp"
#include "core/saved_fields.hpp"
#include "core/version.hpp"
#include "platform/no_system/memory_store.hpp"
#include "player.hpp"
#include "program/game.hpp"
#include "record/recorder.hpp"
#include "record/recording_console.hpp"
#include "record/recording_store.hpp"
#include "record/writer.hpp"

namespace kestrune::sessions {

namespace {

// A save file holding `state`'s character with its own checksum, as the game writes one.
std::string save_of(const GameState& state) {
    std::string text;
    for (const std::int32_t value : with_checksum(saved_values(state))) {
        if (!text.empty()) text += "\n";
        text += std::to_string(value);
    }
    return text;
}

// The seeds of a session, the same on every build: FNV-1a of its name, then its number.
std::uint32_t seed_of(const std::string& name, int number) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name + "-" + std::to_string(number)) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// A character edited from the start values.
std::string save_with(const std::function<void(GameState&)>& edit) {
    GameState state{};
    edit(state);
    return save_of(state);
}

constexpr platform::ConsoleBehaviour piped{};
constexpr platform::ConsoleBehaviour terminal{true, true, true};
constexpr platform::ConsoleBehaviour keyboard_to_pipe{true, false, false};

struct Scenario {
    std::string name;
    int sessions = 1;                 // how many seeds, as a share of the count asked for
    std::optional<std::string> save;  // the bytes of Kestrune.sav at the start
    Plan plan;                        // all but the player's seed
    platform::ConsoleBehaviour console = piped;
    bool first_save_fails = false;          // the disk is full at the first 7
    std::optional<int> output_fails_after;  // the screens cannot be written past this answer
};

// A strong character: every champion can be beaten, with all four spells.
void make_champion(GameState& s) {
    s.level = 20;
    s.attack = s.defense = 420;
    s.max_hp = s.hp = 3000;
    s.max_mp = s.mp = 30;
    s.spells_known = 4;
    s.gold = 400000;
    s.experience = 2000000;
    s.next_level_experience = 9000000;
    s.karma = 100;
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> all;
    // A scenario with its starting save (none: a new character), played toward `focus` for
    // about `budget` answers, after the `opening` answers; the caller sets the rest.
    const auto add = [&all](std::string name, int sessions, std::optional<std::string> save, Focus focus, int budget,
                            std::vector<std::string> opening = {}) -> Scenario& {
        Scenario& scenario = all.emplace_back();
        scenario.name = std::move(name);
        scenario.sessions = sessions;
        scenario.save = std::move(save);
        scenario.plan.focus = focus;
        scenario.plan.budget = budget;
        scenario.plan.opening = std::move(opening);
        return scenario;
    };
    const std::nullopt_t new_character = std::nullopt;

    // New characters, who start with the reset message, on each kind of console.
    add("new", 6, new_character, Focus::anywhere, 120);
    add("new-forest", 6, new_character, Focus::forest, 200);
    add("new-stores", 2, new_character, Focus::stores, 60);
    add("new-pub", 3, new_character, Focus::pub, 80);
    add("new-arena", 3, new_character, Focus::arena, 80);
    add("new-quits", 2, new_character, Focus::anywhere, 40).plan.quits_without_saving = true;
    add("terminal", 3, new_character, Focus::anywhere, 60).console = terminal;
    add("keyboard-to-pipe", 2, new_character, Focus::anywhere, 40).console = keyboard_to_pipe;
    Scenario& ends_at_pause = add("terminal-ends-at-pause", 2, new_character, Focus::anywhere, 40);
    ends_at_pause.console = terminal;
    ends_at_pause.plan.ends_at_pause = 2;
    add("altered-save", 1, "2\n2\n0\n0\n20\n20\n0\n100\n1\n5000\n0\n0\n4600\n0", Focus::anywhere, 30);

    // Characters some way into the game.
    const std::string seasoned = save_with([](GameState& s) {
        s.level = 6;
        s.attack = s.defense = 16;
        s.max_hp = s.hp = 80;
        s.max_mp = s.mp = 5;
        s.spells_known = 3;
        s.gold = 6000;
        s.experience = 1500;
        s.next_level_experience = 1318;
        s.karma = 60;
    });
    add("seasoned-forest", 5, seasoned, Focus::forest, 150);
    add("seasoned-pub", 5, seasoned, Focus::pub, 120);
    add("seasoned-arena", 4, seasoned, Focus::arena, 100);
    add("seasoned", 4, seasoned, Focus::anywhere, 150);
    const std::string rich_drinker = save_with([](GameState& s) {
        s.level = 4;
        s.attack = s.defense = 10;
        s.max_hp = s.hp = 50;
        s.gold = 90000;
        s.karma = 100;
        s.next_level_experience = 812;
        s.experience = 700;
    });
    add("rich-drinker", 6, rich_drinker, Focus::pub, 150);
    // Karma beyond any roll: every drink brings an event, since the pub does not cap karma.
    const auto eventful_pub = [](std::int32_t gold) {
        return save_with([gold](GameState& s) {
            s.karma = 2000000000;
            s.gold = gold;
        });
    };
    add("pub-events-poor", 4, eventful_pub(700), Focus::pub, 60);
    add("pub-events-rich", 4, eventful_pub(30000), Focus::pub, 80);
    add("beggar-short", 8, eventful_pub(199), Focus::pub, 30, {"4", "2", "2"});
    add("beggar-broke", 12, eventful_pub(50), Focus::pub, 20, {"4", "2"});
    // Bets of all the gold, until the pot passes 32 bits.
    add("dice-wrap", 50, eventful_pub(2147000000), Focus::pub, 150, {"4"});
    add("beggar-repays", 3, save_with([](GameState& s) { s.beggar_helped = 1; }), Focus::forest, 80,
        {"1", "0790", "0790", "0790", "0790"});
    const std::string items = save_with([](GameState& s) {
        s.level = 9;
        s.attack = s.defense = 24;
        s.max_hp = 520;
        s.hp = 400;
        s.max_mp = s.mp = 9;
        s.spells_known = 4;
        s.gold = 20000;
        s.experience = 4000;
        s.next_level_experience = 5000;
        s.has_elven_cape = s.has_troll_amulet = s.has_vampire_blade = 1;
        s.champions_beaten[5] = s.champions_beaten[10] = s.champions_beaten[15] = 1;
    });
    add("magic-items", 5, items, Focus::forest, 150);

    // The arena's champions, from the first to the last.
    add("champion", 4, save_with(make_champion), Focus::arena, 120, {"5", "1", "1"});
    add("items-pending", 2, save_with([](GameState& s) {
            make_champion(s);
            s.champions_beaten[5] = s.champions_beaten[10] = s.champions_beaten[15] = 1;
        }),
        Focus::arena, 60, {"5", "1", "2"});
    add("last-champion", 2, save_with([](GameState& s) {
            make_champion(s);
            for (std::size_t n = 1; n <= 19; ++n) s.champions_beaten[n] = 1;
            s.has_elven_cape = s.has_troll_amulet = s.has_vampire_blade = 1;
            s.level = 19;
            s.next_level_experience = 100000;
        }),
        Focus::arena, 60, {"5", "1", "20"});
    add("dies-as-it-wins", 2, save_with([](GameState& s) {
            s.attack = 200;
            s.defense = 0;
            s.hp = 1;
            s.gold = 1000;
        }),
        Focus::arena, 20, {"5", "1", "1", "1"});
    add("small-amulet", 2, save_with([](GameState& s) {
            s.has_troll_amulet = 1;
            s.hp = 15;
            s.karma = 30;
        }),
        Focus::forest, 80);
    // Every champion in turn, by a character past its last level, whose hp the duels leave lower.
    add("gauntlet", 1, save_with([](GameState& s) {
            make_champion(s);
            s.level = 21;
            s.next_level_experience = 0;
            s.attack = 250;  // several blows for each, so that each champion's defense draws count
            s.defense = 40;
        }),
        Focus::champions, 400);
    add("weak-challenger", 2, save_with([](GameState& s) { s.gold = 1000; }), Focus::arena, 40, {"5", "1", "1"});

    // Levels: the wrap of a threshold past 32 bits, the last two levels in one check, and spells
    // learned behind the level.
    add("threshold-wrap", 1, save_with([](GameState& s) {
            s.level = 5;
            s.next_level_experience = 200000000;
            s.experience = 200000000;
        }),
        Focus::anywhere, 30, {"1", "3", "6"});
    add("final-levels", 1, save_with([](GameState& s) {
            s.level = 19;
            s.attack = s.defense = 40;
            s.max_hp = s.hp = 200;
            s.spells_known = 4;
            s.max_mp = s.mp = 18;
            s.experience = 100000000;
            s.next_level_experience = 40000;
        }),
        Focus::anywhere, 40, {"1", "1", "1"});
    add("spells-behind", 1, save_with([](GameState& s) {
            s.level = 3;
            s.experience = 500;
            s.next_level_experience = 475;
        }),
        Focus::forest, 40);

    // Values that only an edited save holds.
    add("edited-low", 3, save_with([](GameState& s) {
            s.level = 0;
            s.spells_known = -1;
            s.karma = -600;
            s.hp = 5;
            s.gold = 2147483000;
        }),
        Focus::anywhere, 60, {"1", "2", "1", "3", "5", "4", "1", "0", "0", "1", "2", "1"});
    add("edited-high", 3, save_with([](GameState& s) {
            s.level = 2147483647;
            s.attack = s.defense = 2147483600;
            s.hp = 60;
            s.max_hp = 20;
            s.max_mp = s.mp = 2147483647;
            s.spells_known = 4;
            s.gold = -100;
            s.karma = 2147483600;
            s.experience = -5;
        }),
        Focus::anywhere, 60, {"5", "2", "5", "1", "2", "1"});
    add("level-below-one", 1, save_with([](GameState& s) {
            s.level = -3;
            s.karma = -100;
        }),
        Focus::forest, 30, {"1", "1"});
    add("overflowing-hp", 2, save_with([](GameState& s) {
            s.hp = 60;
            s.max_hp = 20;
            s.level = 3;
            s.gold = 40;
        }),
        Focus::anywhere, 40, {"1", "2", "1"});

    // Exact amounts: each price met to the gold piece, and one short of it.
    add("exact-gold", 1, save_with([](GameState& s) { s.gold = 150; }), Focus::anywhere, 30,
        {"4", "2", "2", "2", "4", "6"});
    add("exact-wine", 1, save_with([](GameState& s) { s.gold = 100; }), Focus::anywhere, 20, {"4", "3"});
    add("exact-gnome", 8, save_with([](GameState& s) { s.gold = 200; }), Focus::forest, 20,
        {"1", "0790", "1", "0790", "1", "0790", "1"});
    add("one-short", 1, save_with([](GameState& s) { s.gold = 99; }), Focus::anywhere, 30,
        {"5", "4", "3", "5", "4", "3", "2", "2", "4", "2", "3", "6"});
    add("exact-heal", 1, save_with([](GameState& s) {
            s.hp = 10;
            s.gold = 30;
            s.level = 3;
            s.attack = s.defense = 6;
            s.next_level_experience = 475;
        }),
        Focus::anywhere, 30, {"1", "2", "1", "3"});
    add("poor-tipper", 1, save_with([](GameState& s) { s.gold = 7; }), Focus::anywhere, 20, {"5", "2", "2", "5", "8"});

    // The console and the store failing.
    add("output-fails-before-save", 1, new_character, Focus::anywhere, 0, {"6", "7"}).output_fails_after = 2;
    add("output-fails-in-play", 1, new_character, Focus::anywhere, 40).output_fails_after = 9;
    add("save-fails", 1, new_character, Focus::anywhere, 10).first_save_fails = true;
    return all;
}

// Keeps every event it is given.
class KeptEvents : public record::Sink {
public:
    void take(const record::Event& event) override { events.push_back(event); }
    std::vector<record::Event> events;
};

record::Recording play(const Scenario& scenario, const Plan& plan, std::uint32_t seed) {
    Player player(plan);
    PlayerConsole console(player, scenario.console);
    platform::MemoryStore store;
    const platform::SaveLocation save = save_in_working_folder();
    if (scenario.save) store.put(save.path, *scenario.save);
    if (scenario.first_save_fails) store.fail(platform::MemoryStore::Step::write, "No space left on device");

    KeptEvents kept;
    record::Recorder recorder;
    recorder.add(kept);
    record::RecordingConsole recording_console(console, recorder);
    if (scenario.output_fails_after)
        recording_console.fail_output_as_recorded(*scenario.output_fails_after, 0, "Broken pipe");
    record::RecordingStore recording_store(store, recorder);
    const int status = run_game(recording_console, recording_store, save, seed,
                                [&recorder](std::uint32_t taken) { recorder.event(record::Seed{taken}); });
    recorder.finish(status);
    return {record::format_version, std::string(version), scenario.console, std::move(kept.events)};
}

}  // namespace

}  // namespace kestrune::sessions

int main(int argc, char** argv) {
    using namespace kestrune::sessions;
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: kestrune_session_player FOLDER [SESSIONS]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int sessions = argc == 3 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 4;
    std::filesystem::create_directories(folder);
    int written = 0;
    for (const Scenario& scenario : scenarios()) {
        const int count = std::max(1, scenario.sessions * sessions / 4);
        for (int n = 1; n <= count; ++n) {
            Plan plan = scenario.plan;
            plan.seed = seed_of(scenario.name, n);
            const std::string text = kestrune::record::recording_text(play(scenario, plan, plan.seed ^ 0x5eedu));
            std::ofstream(folder / (scenario.name + "-" + std::to_string(n) + ".rec"), std::ios::binary) << text;
            ++written;
        }
    }
    std::cout << written << " sessions in " << folder.string() << "\n";
    return 0;
}
