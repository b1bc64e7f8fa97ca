// SPDX-License-Identifier: MIT
// The seven random events that can come instead of a monster in the forest.
#pragma once

namespace kestrune {

// Clears the screen and runs one event, drawn by roll over the number of events into `choice`;
// ends without a pause.
void forest_event();

}  // namespace kestrune
