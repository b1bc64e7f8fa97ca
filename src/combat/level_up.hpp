// SPDX-License-Identifier: MIT
// Turning experience into levels, stats and spells.
#pragma once

namespace kestrune {

// Grants at most one level by the normal rule, then the final level 21 when due.
void check_level_up();

}  // namespace kestrune
