// SPDX-License-Identifier: MIT
// The arena hall: Silas Varro's counter with its tip jar, the rules board, the champion list and
// the creatures that the summoner Osric calls up for practice.
#pragma once

namespace kestrune {

// Runs the hall's menu until the player goes back to town.
void enter_arena();

}  // namespace kestrune
