// SPDX-License-Identifier: MIT
// The lines of a recording, read in order without holding the file: from a file read block by
// block, or from text in memory. Several readers may go through one recording at once, each at
// its own place, so that a replay's memory follows its longest line, not the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/recording_files.hpp"

namespace kestrune::record {

// The bytes of a recording, read at any place.
class RecordingBytes {
public:
    virtual ~RecordingBytes() = default;
    // Copies up to `size` bytes from `offset` into `buffer`: how many, 0 at the end; nothing when
    // they could not be read, with the system's reason in `failure`.
    virtual std::optional<std::size_t> read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                               std::string& failure) = 0;
};

// A recording held in memory, as the page and the tests give one.
class BytesInMemory final : public RecordingBytes {
public:
    explicit BytesInMemory(std::string_view text) : text_(text) {}
    std::optional<std::size_t> read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                       std::string& failure) override;

private:
    std::string_view text_;
};

// A recording read from its file.
class BytesOfFile final : public RecordingBytes {
public:
    explicit BytesOfFile(platform::ReadableFile& file) : file_(file) {}
    std::optional<std::size_t> read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                       std::string& failure) override {
        return file_.read_at(offset, buffer, size, failure);
    }

private:
    platform::ReadableFile& file_;
};

class Lines {
public:
    explicit Lines(RecordingBytes& bytes) : bytes_(bytes) {}

    // The next line without its line end ("\n" or "\r\n"), valid until the next call; nothing at
    // the end, where a last line without its line end (the trace of a kill) is left out, and
    // nothing at a line longer than longest_line, a file beyond largest_recording or a read that
    // failed, which error() then names.
    std::optional<std::string_view> next();
    // The number of the line last given, 1 for the first.
    std::size_t number() const { return number_; }
    // Why the lines stopped before the end; empty otherwise.
    const std::string& error() const { return error_; }

private:
    bool read_more();

    RecordingBytes& bytes_;
    std::string buffer_;        // the bytes read and not yet given, from `start_`
    std::size_t start_ = 0;     // where the next line begins in `buffer_`
    std::size_t searched_ = 0;  // how far `buffer_` has been searched for a line end
    std::uint64_t read_ = 0;    // the bytes read from the recording so far
    bool at_end_ = false;
    std::size_t number_ = 0;
    std::string error_;
};

}  // namespace kestrune::record
