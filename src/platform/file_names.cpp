// SPDX-License-Identifier: MIT
// The names of temporary files and of kept copies, and the removal of temporary files that a
// crash left.
#include "platform/file_names.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace kestrune::platform::detail {

namespace {

constexpr std::string_view temporary_infix = ".tmp-";
constexpr std::size_t temporary_random_length = 12;

// The longest name of one file (not a path) on the file systems the game meets: ext4, btrfs,
// XFS and NTFS all stop at 255.
constexpr std::size_t longest_name = 255;

// `name` followed by a suffix of `suffix_length`, cut short where the two would be too long
// for one name, so that every file the game makes can be made whatever the name.
std::string stem_for(const std::string& name, std::size_t suffix_length) {
    return name.substr(0, std::min(name.size(), longest_name - suffix_length));
}

// Paths hold UTF-8 on every system: Windows would read a plain string in its ANSI code page.
std::filesystem::path path_of(const std::string& text) { return std::u8string(text.begin(), text.end()); }
std::string text_of(const std::filesystem::path& path) {
    try {
        const std::u8string text = path.u8string();
        return {text.begin(), text.end()};
    } catch (const std::system_error&) {
        return {};  // a name that is not valid Unicode is none of the game's
    }
}

}  // namespace

// `count` letters and digits from the system's entropy.
std::string random_letters(std::size_t count) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device entropy;
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) letters += alphabet[entropy() % alphabet.size()];
    return letters;
}

std::string (*temporary_letters)(std::size_t count) = random_letters;

std::string temporary_name_for(const std::string& name) {
    return stem_for(name, temporary_infix.size() + temporary_random_length) + std::string(temporary_infix) +
           temporary_letters(temporary_random_length);
}

bool is_temporary_of(const std::string& entry, const std::string& name) {
    const std::string prefix =
        stem_for(name, temporary_infix.size() + temporary_random_length) + std::string(temporary_infix);
    return entry.size() == prefix.size() + temporary_random_length && entry.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string copy_name_for(const std::string& name, const std::string& suffix, int number) {
    const std::string full_suffix = number == 1 ? suffix : suffix + "." + std::to_string(number);
    return stem_for(name, full_suffix.size()) + full_suffix;
}

FilePlace split_path(const std::string& path) {
    const auto separator = path.find_last_of(path_separators);
    if (separator == std::string::npos) return {std::string(), path};
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

void remove_temporaries(const FilePlace& place, bool older_name) {
    const std::filesystem::path where = place.folder.empty() ? std::filesystem::path(".") : path_of(place.folder);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(where, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = text_of(entry->path().filename());
        if (!is_temporary_of(name, place.name) && !(older_name && name == place.name + ".tmp")) continue;
        std::error_code ignored;
        if (entry->symlink_status(ignored).type() != std::filesystem::file_type::directory)
            std::filesystem::remove(entry->path(), ignored);
    }
}

}  // namespace kestrune::platform::detail
