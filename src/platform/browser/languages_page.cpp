// SPDX-License-Identifier: MIT
// In the browser the page chooses the language and gives the game its catalog.
#include "platform/languages.hpp"

namespace kestrune::platform {

std::vector<std::string> preferred_languages() { return {}; }

}  // namespace kestrune::platform
