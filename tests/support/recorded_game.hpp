// SPDX-License-Identifier: MIT
// Games recorded in the test's own process: on a scripted console and a store in memory, as
// --record records them on the system's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/no_system/memory_store.hpp"
#include "platform/no_system/scripted_console.hpp"
#include "record/events.hpp"
#include "record/recorder.hpp"

namespace kestrune::testing {

// Keeps every event it is given.
class KeptEvents : public record::Sink {
public:
    void take(const record::Event& event) override { events.push_back(event); }
    std::vector<record::Event> events;
};

// Plays one game with `seed` on `console` and `store`, with its save at Kestrune.sav, and
// records it; `also`, when given, hears each event too, before the recording keeps it.
record::Recording record_game(platform::ScriptedConsole& console, platform::SaveStore& store, std::uint32_t seed,
                              record::Sink* also = nullptr);

// A game played with these answers on a console that behaves as `behaviour` says, recorded.
record::Recording record_answers(const std::string& answers, platform::ConsoleBehaviour behaviour = {},
                                 std::uint32_t seed = 20240601u);

}  // namespace kestrune::testing
