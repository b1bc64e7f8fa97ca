// SPDX-License-Identifier: MIT
// The board of dueling rules that hangs in the arena hall.
#pragma once

namespace kestrune {

// Prints the two lines of lead-in, then the framed board and one empty line.
void read_rules_board();

}  // namespace kestrune
