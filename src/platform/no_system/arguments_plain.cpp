// SPDX-License-Identifier: MIT
// The arguments where main receives them in UTF-8 already: as they are.
#include "platform/arguments.hpp"

#include <cstddef>
#include <span>

namespace kestrune::platform {

std::vector<std::string> program_arguments(int argc, char* argv[]) {
    const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
    return {arguments.begin(), arguments.end()};
}

}  // namespace kestrune::platform
