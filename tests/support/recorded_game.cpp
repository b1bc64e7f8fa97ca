// SPDX-License-Identifier: MIT
#include "support/recorded_game.hpp"

#include "core/version.hpp"
#include "program/game.hpp"
#include "record/recording_console.hpp"
#include "record/recording_store.hpp"

namespace kestrune::testing {

record::Recording record_game(platform::ScriptedConsole& console, platform::SaveStore& store, std::uint32_t seed,
                              record::Sink* also) {
    KeptEvents kept;
    record::Recorder recorder;
    // Sinks hear events in the order they were added, so `also` hears each event before `kept`
    // keeps it.
    if (also != nullptr) recorder.add(*also);
    recorder.add(kept);
    record::RecordingConsole recording_console(console, recorder);
    record::RecordingStore recording_store(store, recorder);
    // Every console and store access passes through the recorder; the callback records the seed
    // the game actually took.
    const int status = run_game(recording_console, recording_store, save_in_working_folder(), seed,
                                [&recorder](std::uint32_t taken) { recorder.event(record::Seed{taken}); });
    // Finished with the exit status before kept.events is moved out.
    recorder.finish(status);
    return {record::format_version, std::string(version), console.behaviour(), std::move(kept.events)};
}

record::Recording record_answers(const std::string& answers, platform::ConsoleBehaviour behaviour, std::uint32_t seed) {
    // A fresh console and an empty store in memory, so nothing but `answers` shapes the game.
    platform::ScriptedConsole console(behaviour);
    console.type(answers);
    platform::MemoryStore store;
    return record_game(console, store, seed);
}

}  // namespace kestrune::testing
