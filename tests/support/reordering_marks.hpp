// SPDX-License-Identifier: MIT
// Marks that reorder a line, which the game never lets a stranger's text write: built from their
// bytes, since a literal that held one would reorder the line of the test's own source as an
// editor shows it.
#pragma once

#include <string>

namespace kestrune::testing {

// U+202E: what follows on the line reads from right to left.
inline const std::string right_to_left_override{'\xe2', '\x80', '\xae'};
// U+2066: what follows is set apart, left to right.
inline const std::string left_to_right_isolate{'\xe2', '\x81', '\xa6'};

}  // namespace kestrune::testing
