// SPDX-License-Identifier: MIT
// What the fuzz targets share: input streams over the fuzzer's bytes, an output that only counts, a scratch directory
// for the save file, and a way to stop on a broken property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/number_scan.hpp"

namespace kestrune::fuzzing {

// Hands out exactly the given bytes, `chunk` at a time, so that every refill is visible. Nothing
// past the last byte can be read.
class ChunkedInput final : public ByteSource {
public:
    ChunkedInput(std::string_view bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk == 0 ? 1 : chunk) {}

    // How many bytes the reader has taken so far.
    std::size_t consumed() const { return handed_out_ - unread(); }

protected:
    std::string_view refill() override;

private:
    std::string_view bytes_;
    std::size_t chunk_;
    std::size_t handed_out_ = 0;
};

// While it lives, the process works in a directory of its own (on a memory file system where
// there is one, removed at exit), so that Kestrune.sav is the fuzzer's. It goes back to the
// starting directory afterwards, where libFuzzer reads its corpus by relative paths.
class InScratchDirectory {
public:
    InScratchDirectory();
    ~InScratchDirectory();
    InScratchDirectory(const InScratchDirectory&) = delete;
    InScratchDirectory& operator=(const InScratchDirectory&) = delete;
};

// The game's save: Kestrune.sav in the current directory, through the system's store.
void attach_save_in_working_folder();

// Kestrune.sav in the current directory: written, removed (nullopt), or read back. Putting it
// also removes the copy that an earlier game kept of a file that did not load.
void put_save_file(const std::optional<std::string>& contents);
std::optional<std::string> read_save_file();

// That copy, Kestrune.sav.bad, if a game kept one.
std::optional<std::string> read_kept_file();

// The number of entries in the current directory.
std::size_t directory_entry_count();

// Reports a broken property and aborts, so that libFuzzer keeps the input that showed it.
[[noreturn]] void fail(const std::string& what);

}  // namespace kestrune::fuzzing
