// SPDX-License-Identifier: MIT
// What the fuzz targets share: input streams over the fuzzer's bytes, an output that only counts, a scratch directory
// for the save file, and a way to stop on a broken property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace kestrune::fuzzing {

// Hands out exactly the given bytes, `chunk` at a time, so that every refill is visible: the
// callback runs before each one. Nothing past the last byte can be read.
class ChunkedInput : public std::streambuf {
public:
    ChunkedInput(std::string_view bytes, std::size_t chunk, std::function<void()> before_refill = {});

    // How many bytes the reader has taken so far.
    std::size_t consumed() const;

protected:
    int_type underflow() override;

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t handed_out_ = 0;
    std::function<void()> before_refill_;
};

// Discards everything written and counts the bytes.
class CountingOutput : public std::streambuf {
public:
    std::uint64_t written() const { return written_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    std::uint64_t written_ = 0;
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
