// SPDX-License-Identifier: MIT
// What a recording may hold. A recording is a file anyone may write, so what it costs to read
// and replay is bounded, by limits that fit the game: a real game stays far below each, and the
// same limits hold when the game records and when it replays, so that it never writes a
// recording it would refuse. What passes a limit is refused, naming the line and the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrune::record {

// One line of answers as typed, or one key: a whole game typed on one line is a few kilobytes.
inline constexpr std::size_t longest_answer = std::size_t{64} << 10;

// What the game shows between two inputs. One answer shows at most a few kilobytes; a line of
// answers shows that for each of them.
inline constexpr std::uint64_t largest_screen = std::uint64_t{4} << 20;

// One line of the file: an answer at its limit with each byte escaped, or a save file at the
// loader's limit (64 KiB), quoted.
inline constexpr std::size_t longest_line = std::size_t{1} << 20;

// The whole file: a quarter of a million answers, which replay in about a second.
inline constexpr std::uint64_t largest_recording = std::uint64_t{8} << 20;

// A replay written for asciinema (program/cast_view.hpp): the game shows far more than a
// recording holds, so a cast of a long recording would be huge. A real game's cast takes about
// 200 bytes a second, so this is a day or more of screens; a cast that would pass it ends before.
inline constexpr std::uint64_t largest_cast = std::uint64_t{64} << 20;

// A limit as a person reads it: "64 KiB", "4 MiB".
std::string limit_text(std::uint64_t bytes);

}  // namespace kestrune::record
