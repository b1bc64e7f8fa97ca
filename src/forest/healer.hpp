// SPDX-License-Identifier: MIT
// The healer's hut in the forest, where lost health is bought back for gold.
#pragma once

namespace kestrune {

// Runs the hut's menu until the player is healed, fully or partly, or leaves for the forest.
void visit_healer();

}  // namespace kestrune
