// SPDX-License-Identifier: MIT
#include "windows_runs.hpp"

#include <algorithm>

namespace kestrune::testing {

TimedRun run_game_in(const ScratchDirectory& directory, const std::string& folder, const std::string& input) {
    // Quoting the folder keeps a name with a space, such as "🐉 lair", as one argument to cd; exec
    // makes the game's exit status the command's.
    return run_command_within(directory, input, "cd '" + folder + "' && exec \"$KESTRUNE\"", wine_limit);
}

TimedRun run_with_faults(const ScratchDirectory& directory, const std::string& input, const std::string& settings) {
    // The settings come before exec as environment assignments, so they reach only the test build
    // of the game.
    return run_command_within(directory, input, settings + " exec \"$KESTRUNE_WITH_FAULTS\"", wine_limit);
}

std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // The runner's own stream files are left out, so that only the game's and the player's
        // files are compared.
        if (name != ".input" && name != ".output" && name != ".errors") names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kestrune::testing
