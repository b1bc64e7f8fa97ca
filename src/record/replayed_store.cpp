// SPDX-License-Identifier: MIT
// The recorded store's answers, given again in order.
#include "record/replayed_store.hpp"

#include <utility>
#include <variant>

namespace kestrune::record {

namespace {

platform::FolderLock folder_lock(const Lock& lock) { return {lock.status, lock.reason}; }

// The next event of a kind that `reader` finds, as the game shows a recording's text: whatever
// a stranger wrote in it is shown, never obeyed.
template <typename... Kinds>
std::optional<Event> next_of(EventReader& reader) {
    for (std::optional<Event> event = reader.next(); event; event = reader.next())
        if ((std::holds_alternative<Kinds>(*event) || ...)) return as_shown(*event);
    return std::nullopt;
}

}  // namespace

ReplayedStore::ReplayedStore(RecordingBytes& bytes, const RecordingSummary& summary) : saves_(bytes), advice_(bytes) {
    if (summary.folder_lock || summary.save_folder_lock) {
        locks_.emplace();
        if (summary.folder_lock) locks_->folder = folder_lock(std::get<Lock>(as_shown(*summary.folder_lock)));
        if (summary.save_folder_lock)
            locks_->save_folder = folder_lock(std::get<Lock>(as_shown(*summary.save_folder_lock)));
    }
    if (summary.save_file) start_ = std::get<SaveFile>(as_shown(*summary.save_file));
}

platform::SaveLocks ReplayedStore::lock(const platform::SaveLocation& save) {
    const platform::SaveLocks locks = memory_.lock(save);
    return locks_.value_or(locks);
}

// The recorded save goes into memory at the path the game reads.
platform::SmallFile ReplayedStore::read(const platform::SaveLocation& save, std::size_t limit) {
    if (start_ && start_->kind == SaveFile::Kind::unreadable)
        memory_.fail(platform::MemoryStore::Step::read, start_->reason);
    if (start_ && (start_->kind == SaveFile::Kind::loads || start_->kind == SaveFile::Kind::rejected))
        memory_.put(save.path, start_->text);
    // Something the game did not read: a folder stands for it, which is not read either.
    if (start_ && start_->kind == SaveFile::Kind::not_read) memory_.put_folder(save.path);
    start_.reset();
    return memory_.read(save, limit);
}

// A recorded failure is given again; a recorded success, or a save beyond the recording, is made.
platform::ReplacementReport ReplayedStore::replace(const platform::SaveLocation& save,
                                                   const platform::Replacement& replacement) {
    const std::optional<Event> answer = next_of<Saved, SaveFailed>(saves_);
    if (!answer) return memory_.replace(save, replacement);
    if (const auto* failed = std::get_if<SaveFailed>(&*answer)) {
        platform::ReplacementReport refused;
        refused.failure = platform::ReplaceFailure{failed->reason, failed->old_file_unchanged};
        return refused;
    }
    platform::ReplacementReport replaced = memory_.replace(save, replacement);
    replaced.kept_as = std::get<Saved>(*answer).kept_as;
    replaced.changed_by_another = std::get<Saved>(*answer).changed;
    return replaced;
}

std::string ReplayedStore::failed_save_advice() const {
    const std::optional<Event> advice = next_of<Advice>(advice_);
    return advice ? std::get<Advice>(*advice).text : memory_.failed_save_advice();
}

}  // namespace kestrune::record
