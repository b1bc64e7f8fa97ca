// SPDX-License-Identifier: MIT
// The preferred languages on Windows: the locale variables when one is set, as elsewhere, and
// otherwise the languages of the system's interface that the user prefers.
#include <windows.h>

#include <string>

#include "platform/languages.hpp"
#include "platform/no_system/locale_names.hpp"
#include "platform/windows/windows_text.hpp"

namespace kestrune::platform {

std::vector<std::string> preferred_languages() {
    if (detail::environment_names_a_language()) return detail::languages_from_environment();
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) return {};
    std::wstring names(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) return {};
    // A list of names such as "de-DE", each ended by a NUL, the list by another.
    std::vector<std::string> languages;
    for (std::size_t at = 0; at < names.size() && names[at] != L'\0';) {
        const std::size_t end = names.find(L'\0', at);
        std::string name = detail::utf8(std::wstring_view(names).substr(at, end - at));
        for (char& c : name)
            if (c == '-') c = '_';
        languages.push_back(name);
        at = end + 1;
    }
    return languages;
}

}  // namespace kestrune::platform
