// SPDX-License-Identifier: MIT
// Screens made alike, and their digests.
#include "record/screens.hpp"

#include "core/dialogue.hpp"

namespace kestrune::record {

// Each search starts again at the front of what remains, because the view is cut just past each
// clear; text without any clear comes back unchanged.
std::string with_plain_clears(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t clear = text.find(clear_sequence); clear != std::string_view::npos;
         clear = text.find(clear_sequence)) {
        plain.append(text.substr(0, clear));
        plain += '\f';
        text.remove_prefix(clear + clear_sequence.size());
    }
    plain.append(text);
    return plain;
}

std::uint32_t screen_digest(std::string_view text) {
    std::uint32_t digest = 2166136261u;
    for (const char c : text) {
        // The byte is taken as unsigned, so bytes above 0x7f digest alike whether char is signed
        // or not.
        digest ^= static_cast<unsigned char>(c);
        digest *= 16777619u;
    }
    return digest;
}

}  // namespace kestrune::record
