// SPDX-License-Identifier: MIT
// Fuzzes reading a recording of arbitrary bytes. Reading must never crash; a recording that reads
// is written back as text that reads to the same events; it replays to a verdict of 0, 1 or 2,
// touching no file; and what a replay costs does not follow its length: no screen of its
// transcript passes the largest screen, and its memory stays under a bound that no input's size
// moves, so that an amplification is a finding.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.hpp"
#include "program/replay.hpp"
#include "record/limits.hpp"
#include "record/reader.hpp"
#include "record/writer.hpp"

namespace {

// What a replay may hold at once, whatever the number of its events: its largest screen a few
// times over (the game's text, the screen's event, the view's copy), its longest line once for
// each place the replay reads the recording at, and the game itself.
std::uint64_t replay_memory(std::uint64_t largest_screen, std::uint64_t longest_line) {
    return 8 * largest_screen + 8 * (longest_line + 65536) + (std::uint64_t{1} << 20);
}

std::uint64_t longest_line_of(std::string_view text) {
    std::uint64_t longest = 0;
    for (std::size_t end = text.find('\n'); !text.empty(); end = text.find('\n')) {
        longest = std::max<std::uint64_t>(longest, std::min(end, text.size()));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return longest;
}

// The bytes allocated and not yet freed, and the most there were, through the sanitizers' hooks.
std::uint64_t live = 0;
std::uint64_t peak = 0;
bool watching = false;

void on_allocation(const volatile void* /*at*/, std::size_t size) {
    live += size;
    if (watching && live > peak) peak = live;
}
void on_free(const volatile void* at) {
    if (at != nullptr) live -= __sanitizer_get_allocated_size(const_cast<const void*>(at));
}

// Sees every screen of the replay, as a transcript would show it, and keeps the largest's size.
class ScreenSizes final : public kestrune::ReplayView {
public:
    void take(const kestrune::record::Event& event) override {
        const auto* screen = std::get_if<kestrune::record::Screen>(&event);
        if (screen == nullptr) return;
        if (screen->text.size() > kestrune::record::largest_screen)
            kestrune::fuzzing::fail("a screen of " + std::to_string(screen->text.size()) + " bytes");
        largest = std::max<std::uint64_t>(largest, screen->text.size());
    }
    // A screen that passed the limit was held up to it.
    void beyond_limits(int /*input*/, const std::string& /*reason*/) override {
        largest = kestrune::record::largest_screen;
    }
    std::uint64_t largest = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrune;
    static const int hooked = __sanitizer_install_malloc_and_free_hooks(on_allocation, on_free);
    (void)hooked;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = record::read_recording(text);
    const auto* recording = std::get_if<record::Recording>(&read);
    if (recording == nullptr) return 0;

    const std::string written = record::recording_text(*recording);
    const auto again = record::read_recording(written);
    const auto* reread = std::get_if<record::Recording>(&again);
    if (reread == nullptr) fuzzing::fail("a recording written back does not read:\n" + written);
    if (record::recording_text(*reread) != written)
        fuzzing::fail("a recording changed on its way through text:\n" + written);

    const fuzzing::InScratchDirectory in_scratch;
    record::BytesInMemory bytes(text);
    const auto summary = record::check_recording(bytes);
    ScreenSizes screens;
    peak = live;
    const std::uint64_t before = live;
    watching = true;
    const ReplayOutcome outcome = replay(bytes, std::get<record::RecordingSummary>(summary), &screens);
    watching = false;
    if (peak - before > replay_memory(screens.largest, longest_line_of(text)))
        fuzzing::fail("a replay of " + std::to_string(size) + " bytes held " + std::to_string(peak - before) +
                      " bytes, its largest screen " + std::to_string(screens.largest) + " bytes");
    if (outcome.status < 0 || outcome.status > 2)
        fuzzing::fail("a replay ended with status " + std::to_string(outcome.status));
    if (fuzzing::directory_entry_count() != 0) fuzzing::fail("a replay wrote a file");
    return 0;
}
