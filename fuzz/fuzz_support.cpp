// SPDX-License-Identifier: MIT
#include "fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/save_file.hpp"
#include "program/game.hpp"

namespace kestrune::fuzzing {

// Each refill hands out at most chunk_ bytes after those already given, and an empty view at the
// end: with 10 bytes and chunk 4 the refills give 4, 4, 2, then nothing.
std::string_view ChunkedInput::refill() {
    const std::string_view chunk = bytes_.substr(handed_out_, chunk_);
    handed_out_ += chunk.size();
    return chunk;
}

namespace {

// Shared by every InScratchDirectory: each one overwrites it, so such scopes cannot nest.
std::filesystem::path starting_directory;
// Empty until scratch_directory first creates it; every later input in the process reuses it.
std::filesystem::path scratch;

const std::string save_file_name = save_in_working_folder().path;

std::string kept_file_name() { return save_file_name + kept_file_suffix; }

// nullopt only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> read_file(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void remove_scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

// Names carry a random_device number, and create_directory fails on an existing name, so up to 100
// names are tried; the early return keeps atexit registration to the first call.
const std::filesystem::path& scratch_directory() {
    if (!scratch.empty()) return scratch;
    const std::filesystem::path memory("/dev/shm");
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && scratch.empty(); ++attempt) {
        const auto candidate = base / ("kestrune-fuzz-" + std::to_string(entropy()));
        if (std::filesystem::create_directory(candidate, error)) scratch = candidate;
    }
    if (scratch.empty()) fail("cannot create a scratch directory under " + base.string());
    std::atexit(remove_scratch);
    return scratch;
}

}  // namespace

InScratchDirectory::InScratchDirectory() {
    starting_directory = std::filesystem::current_path();
    std::filesystem::current_path(scratch_directory());
}

InScratchDirectory::~InScratchDirectory() { std::filesystem::current_path(starting_directory); }

void attach_save_in_working_folder() { attach_save(platform::system_store(), save_in_working_folder()); }

// The kept copy goes first, so one left by an earlier input cannot be read as this input's; a
// remove that finds no file is ignored.
void put_save_file(const std::optional<std::string>& contents) {
    std::remove(kept_file_name().c_str());
    if (!contents) {
        std::remove(save_file_name.c_str());
        return;
    }
    std::ofstream(save_file_name, std::ios::binary | std::ios::trunc) << *contents;
}

std::optional<std::string> read_save_file() { return read_file(save_file_name); }

std::optional<std::string> read_kept_file() { return read_file(kept_file_name()); }

// directory_iterator skips "." and "..", so an empty directory counts 0.
std::size_t directory_entry_count() {
    const std::filesystem::directory_iterator entries(".");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

void fail(const std::string& what) {
    std::fprintf(stderr, "kestrune fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace kestrune::fuzzing

// Crash inputs are written while the process may stand in its scratch directory: unless told
// otherwise, libFuzzer is asked to write them to the directory it was started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Both are static because libFuzzer keeps using *argv after this returns, and the vector holds
    // a pointer into prefix.
    static std::vector<char*> arguments;
    static std::string prefix;
    arguments.assign(*argv, *argv + *argc);
    for (const char* argument : arguments) {
        const std::string_view text(argument);
        // An artifact option given on the command line wins, and the arguments stay as they were.
        if (text.starts_with("-artifact_prefix=") || text.starts_with("-exact_artifact_path=")) return 0;
    }
    // Taken at initialisation, before any InScratchDirectory moves the process; the slash ends the
    // directory, since the prefix is put in front of file names.
    prefix = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
    arguments.push_back(prefix.data());
    // The array ends with a null pointer like a C argv, and argc leaves it out.
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
    return 0;
}
