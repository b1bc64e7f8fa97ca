// SPDX-License-Identifier: MIT
// The ten pieces of advice that Silas, a note in the forest and the pub's next table share.
#pragma once

namespace kestrune {

// Draws roll(10) into `roll` and prints that hint in double quotes, then an empty line.
void give_hint();

}  // namespace kestrune
