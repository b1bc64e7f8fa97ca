// SPDX-License-Identifier: MIT
// The credits: the game, how to play it, the sequel and the vote.
#pragma once

namespace kestrune {

// Prints the twelve lines of credits; the callers pause after them.
void show_credits();

}  // namespace kestrune
