// SPDX-License-Identifier: MIT
#include "support/run_binary.hpp"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/testing/planted_failures.hpp"

namespace kestrune::testing {

ScratchDirectory::ScratchDirectory() {
    // A random number names each directory; at most 100 tries are made.
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = std::filesystem::temp_directory_path() / ("kestrune-test-" + std::to_string(entropy()));
        // create_directory returns false when the name already exists, so a name already taken
        // leads to another try.
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot create a scratch directory");
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code form never throws, so the destructor stays quiet whatever it cannot remove.
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::string& contents) const {
    // Binary mode keeps the bytes exactly; the stream closes when the statement ends.
    std::ofstream(path_ / name, std::ios::binary) << contents;
}

std::optional<std::string> ScratchDirectory::read(const std::string& name) const {
    std::ifstream file(path_ / name, std::ios::binary);
    // An absent file gives nullopt, which tells it apart from an empty one.
    if (!file) return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Every game these tests start speaks English, whatever the locale of the developer who runs
// them: the locale variables are cleared before any test starts one. A test of another language
// sets them for its own run.
const bool english_environment = [] {
    // Runs during static initialisation, before any test starts.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    return true;
}();

std::string game_binary() { return KESTRUNE_BINARY; }
std::string game_with_faults_binary() { return KESTRUNE_WITH_FAULTS; }

namespace {

// `text` as one word for the shell, whatever characters it holds.
std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    // Each single quote becomes '\'' (close, escaped quote, reopen), so "it's" is written
    // 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

BinaryRun run_game_binary(const ScratchDirectory& directory, const std::string& input,
                          const std::vector<std::string>& arguments, const Environment& environment) {
    directory.write(".input", input);
    // With &&, a failing cd stops the game from running anywhere else; env sets the variables for
    // the game's process only.
    std::string command = "cd " + shell_quoted(directory.path().string()) + " && env";
    for (const auto& [name, value] : environment) command += " " + shell_quoted(name + "=" + value);
    command += " " + shell_quoted(game_binary());
    for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
    // The relative names resolve inside `directory`, after the cd.
    command += " < .input > .output 2> .errors";
    const int raw = std::system(command.c_str());
    BinaryRun run;
    // A game ended by a signal gives -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // A missing output file reads as empty.
    run.out = directory.read(".output").value_or("");
    run.err = directory.read(".errors").value_or("");
    // nullopt when the game left no save.
    run.save = directory.read("Kestrune.sav");
    return run;
}

std::vector<std::string> game_files(const ScratchDirectory& directory) {
    // The lock file's name comes from the test seams, so it is left out of the list.
    const std::string lock_file = platform::testing::folder_lock_file();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        std::string name = entry.path().filename().string();
        if (name != ".input" && name != ".output" && name != ".errors" && name != lock_file)
            names.push_back(std::move(name));
    }
    // Sorted because a directory's order of listing is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kestrune::testing
