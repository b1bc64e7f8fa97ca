// SPDX-License-Identifier: MIT
// The chance meetings at the pub's tables, one of which may follow a paid drink.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrune {

// Runs one event when roll(600) < karma + drunkenness, chosen by roll(7); prints nothing
// otherwise. It does not clear the screen first: its text follows the drink's.
void pub_event();

// Prints the question and "Your choice: " and reads answers until one is 1 or 2, which it
// returns; any other number gets "Invalid input\n\n" and the question again. Each answer clears
// the screen.
std::int32_t ask_one_or_two(std::string_view question);

}  // namespace kestrune
