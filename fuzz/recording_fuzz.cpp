// SPDX-License-Identifier: MIT
// Fuzzes reading a recording of arbitrary bytes. Reading must never crash; a recording that reads
// is written back as text that reads to the same events; and it replays to a verdict of 0 or 1,
// touching no file.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.hpp"
#include "program/replay.hpp"
#include "record/reader.hpp"
#include "record/writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrune;
    const auto read = record::read_recording(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto* recording = std::get_if<record::Recording>(&read);
    if (recording == nullptr) return 0;

    const std::string text = record::recording_text(*recording);
    const auto again = record::read_recording(text);
    const auto* reread = std::get_if<record::Recording>(&again);
    if (reread == nullptr) fuzzing::fail("a recording written back does not read:\n" + text);
    if (record::recording_text(*reread) != text) fuzzing::fail("a recording changed on its way through text:\n" + text);

    const fuzzing::InScratchDirectory in_scratch;
    const ReplayOutcome outcome = replay(*recording);
    if (outcome.status != 0 && outcome.status != 1)
        fuzzing::fail("a replay ended with status " + std::to_string(outcome.status));
    if (fuzzing::directory_entry_count() != 0) fuzzing::fail("a replay wrote a file");
    return 0;
}
