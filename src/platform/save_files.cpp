// SPDX-License-Identifier: MIT
// What the save's files share on every system: the names of temporary files and of kept copies,
// the removal of temporary files that a crash left, and the test of whether a file changed.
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

// The longest name of one file (not a path) on the file systems the game meets: ext4, btrfs,
// XFS and NTFS all stop at 255.
constexpr std::size_t longest_name = 255;

// `name` followed by a suffix of `suffix_length`, cut short where the two would be too long
// for one name, so that every file the game makes can be made whatever the name.
std::string stem_for(const std::string& name, std::size_t suffix_length) {
    return name.substr(0, std::min(name.size(), longest_name - suffix_length));
}

// True when `entry` is a temporary name that temporary_name_for gives for `name`.
bool is_temporary_of(const std::string& entry, const std::string& name) {
    const std::string prefix =
        stem_for(name, temporary_infix.size() + temporary_random_length) + std::string(temporary_infix);
    return entry.size() == prefix.size() + temporary_random_length && entry.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes, in `folder` (empty: the working folder), the entries whose names `is_leftover`
// accepts, unless they are folders. A link is removed itself.
template <typename Test>
void remove_in_folder(const std::string& folder, Test is_leftover) {
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(where, error), end; !error && entry != end; entry.increment(error)) {
        if (!is_leftover(entry->path().filename().string())) continue;
        std::error_code ignored;
        if (entry->symlink_status(ignored).type() != std::filesystem::file_type::directory)
            std::filesystem::remove(entry->path(), ignored);
    }
}

}  // namespace

namespace detail {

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

std::string copy_name_for(const std::string& name, const std::string& suffix, int number) {
    const std::string full_suffix = number == 1 ? suffix : suffix + "." + std::to_string(number);
    return stem_for(name, full_suffix.size()) + full_suffix;
}

SavePlace split_path(const std::string& path) {
    const auto separator = path.find_last_of(path_separators);
    if (separator == std::string::npos) return {std::string(), path};
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

}  // namespace detail

bool same_file(const SmallFile& before, const SmallFile& now) {
    if (before.found != now.found) return false;
    if (!before.found) return true;
    if (before.contents && now.contents) return *before.contents == *now.contents;
    return !before.contents && !now.contents && before.unreadable.empty() && now.unreadable.empty() &&
           before.identity == now.identity;
}

void remove_leftover_temporaries(const std::string& path) {
    const detail::SavePlace here = detail::split_path(path);
    remove_in_folder(here.folder, [&](const std::string& entry) {
        return entry == here.name + ".tmp" || is_temporary_of(entry, here.name);
    });
    const std::optional<detail::SavePlace> target = detail::followed_place(path);
    if (target && (target->folder != here.folder || target->name != here.name))
        remove_in_folder(target->folder,
                         [&](const std::string& entry) { return is_temporary_of(entry, target->name); });
}

}  // namespace kestrune::platform
