// SPDX-License-Identifier: MIT
// The smallest C++ program that prints one line through the same standard library as the game:
// the measuring script's yardstick for start-up time and memory.
#include <iostream>

#include "core/version.hpp"

int main() { std::cout << "Kestrune v" << kestrune::version << "\n"; }
