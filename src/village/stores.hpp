// SPDX-License-Identifier: MIT
// The weapons store and the armor store: one point of attack or defense per visit, for gold.
#pragma once

namespace kestrune {

// Offers one point of attack at T. Ambry's; returns to the village without a pause.
void visit_weapon_store();

// Offers one point of defense at R. Dunmore's; returns to the village without a pause.
void visit_armor_store();

}  // namespace kestrune
