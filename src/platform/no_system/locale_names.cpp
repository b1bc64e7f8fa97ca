// SPDX-License-Identifier: MIT
// The locale variables, in GNU gettext's order.
#include "platform/no_system/locale_names.hpp"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace kestrune::platform::detail {

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The locale whose messages the game shows: the first of these that is set.
std::string messages_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (std::string value = variable(name); !value.empty()) return value;
    return {};
}

// C, POSIX and their variants (C.UTF-8) ask for no language.
bool is_c_locale(std::string_view locale) {
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

}  // namespace

std::vector<std::string> languages_from_environment() {
    const std::string locale = messages_locale();
    if (locale.empty() || is_c_locale(locale)) return {};
    std::vector<std::string> languages;
    const std::string languages_variable = variable("LANGUAGE");
    std::string_view list = languages_variable;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (colon != 0) languages.emplace_back(list.substr(0, colon));
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    languages.push_back(locale);
    return languages;
}

bool environment_names_a_language() {
    const auto names = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    return std::any_of(names.begin(), names.end(), [](const char* name) { return !variable(name).empty(); });
}

}  // namespace kestrune::platform::detail
