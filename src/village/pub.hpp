// SPDX-License-Identifier: MIT
// The pub: the waitress, ale and wine, and the chance of an event after every paid drink.
#pragma once

namespace kestrune {

// Runs the pub's menu until the player leaves the bar; leaving sobers the character up.
void enter_pub();

}  // namespace kestrune
