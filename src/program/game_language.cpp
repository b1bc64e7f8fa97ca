// SPDX-License-Identifier: MIT
// Choosing the language among the catalogs the game has.
#include "program/game_language.hpp"

#include <map>
#include <optional>

#include "core/translation.hpp"
#include "program/catalogs.hpp"

namespace kestrune {

namespace {

// The catalogs the page gave, by code.
std::map<std::string, Catalog, std::less<>>& added() {
    static std::map<std::string, Catalog, std::less<>> catalogs;
    return catalogs;
}

std::optional<Catalog> catalog_of(std::string_view code) {
    if (const auto found = added().find(code); found != added().end()) return found->second;
    for (const BuiltInCatalog& built_in : built_in_catalogs())
        if (built_in.code == code)
            return Catalog::read(std::string(reinterpret_cast<const char*>(built_in.bytes), built_in.size));
    return std::nullopt;
}

// English, and the names that ask for no language at all.
bool is_english(std::string_view code) { return code == "en" || code == "C" || code == "POSIX"; }

}  // namespace

void use_preferred_language(const std::vector<std::string>& preferred) {
    for (const std::string& locale : preferred) {
        // "de_DE.UTF-8@euro": the language and its country, then the language alone.
        const std::string_view name = std::string_view(locale).substr(0, locale.find_first_of(".@"));
        const std::string_view language = name.substr(0, name.find('_'));
        if (is_english(language)) break;
        if (use_language_named(name) || use_language_named(language)) return;
    }
    use_language("", std::nullopt);
}

bool use_language_named(std::string_view code) {
    if (code.empty()) {
        use_language("", std::nullopt);
        return true;
    }
    std::optional<Catalog> catalog = catalog_of(code);
    if (!catalog) return false;
    use_language(std::string(code), std::move(catalog));
    return true;
}

bool add_catalog(std::string code, std::string bytes) {
    std::optional<Catalog> catalog = Catalog::read(std::move(bytes));
    if (!catalog) return false;
    added().insert_or_assign(std::move(code), std::move(*catalog));
    return true;
}

}  // namespace kestrune
