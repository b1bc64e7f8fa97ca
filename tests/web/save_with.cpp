// SPDX-License-Identifier: MIT
// For the browser tests: the save file of a new character with some of its saved values changed,
// written as the game writes it, checksum included, to standard output.
// Usage: kestrune_save_with [POSITION=VALUE]...   POSITION counts the file's values from 1
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game_state.hpp"
#include "core/saved_fields.hpp"

int main(int argc, char** argv) {
    kestrune::SavedValues values = kestrune::saved_values(kestrune::GameState{});
    for (int n = 1; n < argc; ++n) {
        char* end = nullptr;
        const long long position = std::strtoll(argv[n], &end, 10);
        char* value_end = nullptr;
        const long long value = *end == '=' ? std::strtoll(end + 1, &value_end, 10) : 0;
        if (*end != '=' || value_end == end + 1 || *value_end != '\0' || position < 1 ||
            position > static_cast<long long>(values.size()) || value < INT32_MIN || value > INT32_MAX) {
            const std::string message = "kestrune_save_with: not POSITION=VALUE (1 to " +
                                        std::to_string(values.size()) + ", a 32-bit number): " + argv[n] + "\n";
            std::fputs(message.c_str(), stderr);
            return 2;
        }
        values[static_cast<std::size_t>(position - 1)] = static_cast<std::int32_t>(value);
    }
    std::string text;
    for (const std::int32_t value : kestrune::with_checksum(values)) {
        if (!text.empty()) text += "\n";
        text += std::to_string(value);
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}
