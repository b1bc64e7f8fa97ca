// SPDX-License-Identifier: MIT
// The languages the player asks for, as the system says, the most wanted first: locale names
// such as "de_DE.UTF-8", "pl" or "fr_CA@euro". Empty for English.
#pragma once

#include <string>
#include <vector>

namespace kestrune::platform {

// GNU's order: the locale of messages is the first set of LC_ALL, LC_MESSAGES and LANG; when it
// is C or POSIX (or none is set) the game speaks English, and otherwise LANGUAGE, a list parted
// by colons, comes before it. On Windows, where none of these is set, the user's language of the
// system's interface. In the browser the page chooses, and this is empty.
std::vector<std::string> preferred_languages();

}  // namespace kestrune::platform
