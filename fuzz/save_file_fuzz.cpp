// SPDX-License-Identifier: MIT
// Fuzzes loading a save file of arbitrary bytes. Loading must never crash, and a file that
// loads without a reset must save and load again to the same values.
#include <cstdint>
#include <string>

#include "core/game_state.hpp"
#include "core/save_file.hpp"
#include "fuzz_support.hpp"

namespace {

// Loads Kestrune.sav into a fresh state; true when the checksum accepts it.
bool load_fresh() {
    kestrune::game = kestrune::GameState{};
    kestrune::load_game();
    return kestrune::compute_checksum() == kestrune::game.checksum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrune;
    using namespace kestrune::fuzzing;
    const InScratchDirectory in_scratch;
    attach_save_in_working_folder();
    put_save_file(std::string(reinterpret_cast<const char*>(data), size));
    if (!load_fresh()) return 0;

    const std::string values = save_file_text();
    if (const auto failure = save_game().failure) fail("saving an accepted file failed: " + failure->reason);
    if (read_save_file() != values) fail("the file written differs from the state's own text");
    if (!load_fresh()) fail("a file saved from an accepted one was reset on loading:\n" + values);
    if (save_file_text() != values) fail("the values changed on the way through the file:\n" + values);
    return 0;
}
