// SPDX-License-Identifier: MIT
// The store in memory: the same steps as a store on a disk, on a map of paths.
#include "platform/no_system/memory_store.hpp"

#include <utility>

#include "platform/english.hpp"
#include "platform/file_names.hpp"

namespace kestrune::platform {

namespace {

// The kind a folder has in a file's identity, apart from a file's 0.
constexpr std::uint64_t folder_kind = 1;

// The copy name of `path`, as the stores on disks number them.
std::string copy_path(const std::string& path, const std::string& suffix, int number) {
    const detail::FilePlace place = detail::split_path(path);
    return place.folder + detail::copy_name_for(place.name, suffix, number);
}

}  // namespace

void MemoryStore::put(const std::string& path, std::string bytes) {
    entries_[path] = Entry{false, std::move(bytes), ++writes_};
}

void MemoryStore::put_folder(const std::string& path) { entries_[path] = Entry{true, {}, ++writes_}; }

std::optional<std::string> MemoryStore::get(const std::string& path) const {
    const auto found = entries_.find(path);
    if (found == entries_.end() || found->second.folder) return std::nullopt;
    return found->second.bytes;
}

void MemoryStore::remove(const std::string& path) { entries_.erase(path); }

std::vector<std::string> MemoryStore::paths() const {
    std::vector<std::string> all;
    for (const auto& [path, entry] : entries_) all.push_back(path);
    return all;
}

void MemoryStore::fail(Step step, std::string reason, int times) {
    planned_.push_back({step, std::move(reason), times});
}

void MemoryStore::set_advice(std::string advice) { advice_ = std::move(advice); }

// The reason of a planned failure that takes this attempt of `step`, if one does.
std::optional<std::string> MemoryStore::failing(Step step) {
    for (PlannedFailure& planned : planned_) {
        if (planned.step != step || planned.times == 0) continue;
        --planned.times;
        return planned.reason;
    }
    return std::nullopt;
}

// One lock for the whole store: a second game on the same store is refused until the first lets go.
SaveLocks MemoryStore::lock(const SaveLocation& /*save*/) {
    SaveLocks locks;
    if (const auto reason = failing(Step::lock)) {
        locks.folder.reason = *reason;
    } else if (locked_) {
        locks.folder.status = LockStatus::held_by_another;
    } else {
        locked_ = true;
        locks.folder.status = LockStatus::held;
    }
    return locks;
}

void MemoryStore::unlock() { locked_ = false; }

// A temporary file that differs from the save may be what a replacement displaced: it is kept.
void MemoryStore::remove_leftovers(const SaveLocation& save) {
    const detail::FilePlace place = detail::split_path(save.path);
    const auto found = entries_.find(save.path);
    const bool has_save = found != entries_.end() && !found->second.folder && !save.copy_suffix.empty();
    std::vector<std::string> leftovers;
    for (const auto& [path, entry] : entries_) {
        const detail::FilePlace other = detail::split_path(path);
        if (!entry.folder && other.folder == place.folder &&
            (detail::is_temporary_of(other.name, place.name) || other.name == place.name + ".tmp"))
            leftovers.push_back(path);
    }
    for (const std::string& path : leftovers) {
        const bool displaced = detail::is_temporary_of(detail::split_path(path).name, place.name);
        if (has_save && displaced && entries_[path].bytes != found->second.bytes)
            entries_[free_copy_path(save.path, save.copy_suffix)] = entries_[path];
        entries_.erase(path);
    }
}

// The first copy name of `path` that nothing holds.
std::string MemoryStore::free_copy_path(const std::string& path, const std::string& suffix) const {
    for (int number = 1;; ++number)
        if (!entries_.contains(copy_path(path, suffix, number))) return copy_path(path, suffix, number);
}

SmallFile MemoryStore::read_small_file(const std::string& path, std::size_t limit) {
    SmallFile file;
    const auto found = entries_.find(path);
    if (found == entries_.end()) return file;
    const Entry& entry = found->second;
    file.found = true;
    file.identity = {entry.folder ? folder_kind : 0, 0, entry.number, entry.bytes.size(),
                     static_cast<std::int64_t>(entry.number)};
    if (!entry.folder && entry.bytes.size() <= limit) file.contents = entry.bytes;
    return file;
}

SmallFile MemoryStore::read(const SaveLocation& save, std::size_t limit) {
    if (const auto reason = failing(Step::read)) {
        SmallFile file;
        file.found = true;
        file.unreadable = *reason;
        return file;
    }
    return read_small_file(save.path, limit);
}

ReplacementReport MemoryStore::replace(const SaveLocation& save, const Replacement& replacement) {
    ReplacementReport result;
    const std::string& path = save.path;
    const auto old = entries_.find(path);
    const bool had_file = old != entries_.end() && !old->second.folder;
    const auto failed = [&](const char* what, const std::string& reason) {
        result.failure = ReplaceFailure{std::string(what) + ": " + reason, had_file};
        return result;
    };

    // The steps of writing the new file beside the save; in memory it appears whole at the end.
    if (const auto reason = failing(Step::create_temporary))
        return failed(english("cannot create a temporary file"), *reason);
    if (const auto reason = failing(Step::write)) return failed(english("cannot write"), *reason);
    if (const auto reason = failing(Step::flush)) return failed(english("cannot flush to disk"), *reason);

    // What would be lost is kept first, under the first free copy name.
    const SmallFile now = read_small_file(path, replacement.limit);
    const bool changed = !unchanged_since_seen(replacement.last_seen, now);
    std::string copy;
    if (now.found && (changed || replacement.keep_last_seen) && now.identity.kind != folder_kind) {
        if (const auto reason = failing(Step::keep_copy))
            return failed(english("cannot keep a copy of the old file"), *reason);
        copy = free_copy_path(path, replacement.copy_suffix);
        entries_[copy] = entries_[path];
    }

    // The new file takes the name; a folder in the way is never replaced.
    std::optional<std::string> refused = failing(Step::replace);
    if (!refused && now.identity.kind == folder_kind) refused = "Is a directory";
    if (refused) {
        if (!copy.empty()) entries_.erase(copy);
        return failed(english("cannot replace the old file"), *refused);
    }
    entries_[path] = Entry{false, replacement.contents, ++writes_};
    if (!copy.empty()) {
        result.kept_as = copy;
        result.changed_by_another = changed;
    }
    if (const auto reason = failing(Step::make_durable)) result.failure = ReplaceFailure{*reason, had_file};
    return result;
}

}  // namespace kestrune::platform
