// SPDX-License-Identifier: MIT
// The preferred languages from the environment, as GNU gettext reads it.
#include "platform/languages.hpp"
#include "platform/no_system/locale_names.hpp"

namespace kestrune::platform {

std::vector<std::string> preferred_languages() { return detail::languages_from_environment(); }

}  // namespace kestrune::platform
