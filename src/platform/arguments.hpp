// SPDX-License-Identifier: MIT
// The program's arguments as the game reads them: UTF-8 on every system.
#pragma once

#include <string>
#include <vector>

namespace kestrune::platform {

// The arguments of main, the program's name first, in UTF-8. Windows hands main its arguments in
// the ANSI code page, which cannot hold every name: there they come from the wide command line.
std::vector<std::string> program_arguments(int argc, char* argv[]);

}  // namespace kestrune::platform
