// SPDX-License-Identifier: MIT
// The names of the save's temporary files, the same on every system, and their removal after a
// crash.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "platform/detail.hpp"
#include "platform/platform.hpp"

namespace kestrune::platform {

namespace {

constexpr std::string_view temporary_infix = ".tmp-";
constexpr std::size_t temporary_random_length = 12;

std::string random_letters(std::size_t count) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device entropy;
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) letters += alphabet[entropy() % alphabet.size()];
    return letters;
}

// True when `name` is a temporary name that temporary_name gives for a file named `base`.
bool is_temporary_of(const std::string& name, const std::string& base) {
    const std::string prefix = base + std::string(temporary_infix);
    return name.size() == prefix.size() + temporary_random_length && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes, in the folder of `file`, the entries whose names `is_leftover` accepts, unless they
// are folders. A link is removed itself.
template <typename Test>
void remove_in_folder_of(const std::filesystem::path& file, Test is_leftover) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!is_leftover(entry->path().filename().string())) continue;
        std::error_code ignored;
        if (entry->symlink_status(ignored).type() != std::filesystem::file_type::directory)
            std::filesystem::remove(entry->path(), ignored);
    }
}

}  // namespace

namespace detail {

std::string (*temporary_letters)(std::size_t count) = random_letters;

std::string temporary_name(const std::string& file) {
    return file + std::string(temporary_infix) + temporary_letters(temporary_random_length);
}

}  // namespace detail

void remove_leftover_temporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string base = file.filename().string();
    remove_in_folder_of(file,
                        [&](const std::string& name) { return name == base + ".tmp" || is_temporary_of(name, base); });
    const std::filesystem::path target(detail::replaced_file(path));
    if (target != file) {
        const std::string target_base = target.filename().string();
        remove_in_folder_of(target, [&](const std::string& name) { return is_temporary_of(name, target_base); });
    }
}

}  // namespace kestrune::platform
