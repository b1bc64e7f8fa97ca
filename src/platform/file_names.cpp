// SPDX-License-Identifier: MIT
// The names of temporary files and of kept copies, and the removal of temporary files that a
// crash left.
#include "platform/file_names.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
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

bool is_save_file_name(const std::string& entry, const std::string& name, const std::string& suffix, SameName same) {
    if (same(entry, name) || same(entry, name + ".tmp") || same(entry, lock_file_name) ||
        same(entry, copy_name_for(name, suffix, 1)))
        return true;
    // A temporary name ends in its twelve letters, a copy beyond the first in its number: the
    // name that the store would make with them is compared with the entry.
    const std::size_t temporary_tail = temporary_infix.size() + temporary_random_length;
    if (entry.size() > temporary_tail) {
        const std::string letters = entry.substr(entry.size() - temporary_random_length);
        if (same(entry, stem_for(name, temporary_tail) + std::string(temporary_infix) + letters)) return true;
    }
    const std::size_t dot = entry.find_last_of('.');
    const std::string digits = dot == std::string::npos ? std::string() : entry.substr(dot + 1);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return same(entry, copy_name_for(name, suffix, std::stoi(digits)));
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

FilePlace split_path(const std::string& path) {
    const auto separator = path.find_last_of(path_separators);
    if (separator == std::string::npos) return {std::string(), path};
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

}  // namespace kestrune::platform::detail
