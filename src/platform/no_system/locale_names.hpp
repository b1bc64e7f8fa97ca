// SPDX-License-Identifier: MIT
// The languages that the environment's locale variables ask for, as GNU gettext reads them, for
// the systems' preferred_languages(). Included only by the platform files.
#pragma once

#include <string>
#include <vector>

namespace kestrune::platform::detail {

// Empty when the locale of messages (LC_ALL, LC_MESSAGES or LANG, the first set) is C or POSIX,
// or when none is set and `unset` is true; else LANGUAGE's list when it is set, and that locale.
std::vector<std::string> languages_from_environment();

// True when one of LC_ALL, LC_MESSAGES, LANG and LANGUAGE is set and not empty.
bool environment_names_a_language();

}  // namespace kestrune::platform::detail
