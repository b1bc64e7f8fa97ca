// SPDX-License-Identifier: MIT
// The recorded store's answers, given again in order.
#include "record/replayed_store.hpp"

#include <utility>

namespace kestrune::record {

namespace {

platform::FolderLock folder_lock(const Lock& lock) { return {lock.status, lock.reason}; }

// A save file that holds exactly these values.
std::string file_of(const SavedValues& values) {
    std::string text;
    for (const std::int32_t value : values) text += std::to_string(value) + "\n";
    return text;
}

}  // namespace

// The recorded answers enter the game as it shows a recording's text: whatever a stranger wrote
// in them is shown, never obeyed.
ReplayedStore::ReplayedStore(const Recording& recording) {
    for (const Event& recorded : recording.events) {
        const Event event = as_shown(recorded);
        if (const auto* lock = std::get_if<Lock>(&event)) {
            if (!locks_) locks_.emplace();
            if (lock->save_folder) {
                locks_->save_folder = folder_lock(*lock);
            } else {
                locks_->folder = folder_lock(*lock);
            }
        } else if (const auto* file = std::get_if<SaveFile>(&event)) {
            if (!start_) start_ = *file;
        } else if (const auto* saved = std::get_if<Saved>(&event)) {
            saves_.emplace_back(*saved);
        } else if (const auto* failed = std::get_if<SaveFailed>(&event)) {
            saves_.emplace_back(*failed);
        } else if (const auto* advice = std::get_if<Advice>(&event)) {
            advice_.push_back(advice->text);
        }
    }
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
        memory_.put(save.path, file_of(start_->values));
    start_.reset();
    return memory_.read(save, limit);
}

// A recorded failure is given again; a recorded success, or a save beyond the recording, is made.
platform::Replaced ReplayedStore::replace(const platform::SaveLocation& save,
                                          const platform::Replacement& replacement) {
    if (saves_.empty()) return memory_.replace(save, replacement);
    const std::variant<Saved, SaveFailed> answer = std::move(saves_.front());
    saves_.pop_front();
    if (const auto* failed = std::get_if<SaveFailed>(&answer)) {
        platform::Replaced refused;
        refused.failure = platform::ReplaceFailure{failed->reason, failed->old_file_unchanged};
        return refused;
    }
    platform::Replaced replaced = memory_.replace(save, replacement);
    replaced.kept_as = std::get<Saved>(answer).kept_as;
    replaced.changed = std::get<Saved>(answer).changed;
    return replaced;
}

std::string ReplayedStore::failed_save_advice() const {
    if (advice_.empty()) return memory_.failed_save_advice();
    std::string advice = std::move(advice_.front());
    advice_.pop_front();
    return advice;
}

}  // namespace kestrune::record
