// SPDX-License-Identifier: MIT
// Runs the built game as a player would from a shell: in a scratch directory, answers piped in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/version.hpp"
#include "program/game.hpp"

namespace kestrune::testing {

// The save file that the game keeps in the folder it plays in.
inline const std::string save_file_name = save_in_working_folder().path;

// The title a game prints once it has started, with this build's version.
inline const std::string title = "Kestrune v" + std::string(version) + "\n";

struct BinaryRun {
    std::string out;                  // standard output
    std::string err;                  // standard error
    int status = -1;                  // exit status
    std::optional<std::string> save;  // Kestrune.sav afterwards, if present
};

// A fresh directory under the system's temporary directory, removed with the object.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& contents) const;
    std::optional<std::string> read(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// The path of the built executable, and of the same game built with the test seams, which plans
// the failures that KESTRUNE_FAULTS and KESTRUNE_TEMPORARY_LETTERS ask for (platform/testing/planted_failures.hpp).
std::string game_binary();
std::string game_with_faults_binary();

// Variables set for one run of the game: names and values.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs the game in `directory` with `input` on standard input, the given arguments, and the
// variables of `environment` set besides those of the tests.
BinaryRun run_game_binary(const ScratchDirectory& directory, const std::string& input,
                          const std::vector<std::string>& arguments = {}, const Environment& environment = {});

// The names in the directory, sorted, besides the runners' own files (.input, .output, .errors)
// and the lock file that the build keeps in a folder where it keeps one, whose tests look at it.
std::vector<std::string> game_files(const ScratchDirectory& directory);

}  // namespace kestrune::testing
