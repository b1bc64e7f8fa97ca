// SPDX-License-Identifier: MIT
// The languages' catalogs that the game carries, in gettext's binary form, built from po/LL.po
// (cmake/catalogs.cmake): the native game and the Windows one need no file beside them. The
// browser's game carries none: its page fetches the one the player chooses.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kestrune {

struct BuiltInCatalog {
    std::string_view code;  // "de", "pl", "qps"
    const unsigned char* bytes;
    std::size_t size;
};

std::span<const BuiltInCatalog> built_in_catalogs();

}  // namespace kestrune
