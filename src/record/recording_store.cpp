// SPDX-License-Identifier: MIT
// The store's answers as events. A save is recorded as its file's text, compared whatever its
// line ends, so that a save written on Windows replays elsewhere.
#include "record/recording_store.hpp"

#include "core/save_file.hpp"

namespace kestrune::record {

platform::SaveLocks RecordingStore::lock(const platform::SaveLocation& save) {
    platform::SaveLocks locks = store_.lock(save);
    recorder_.event(Lock{false, locks.folder.status, locks.folder.reason});
    if (locks.save_folder) recorder_.event(Lock{true, locks.save_folder->status, locks.save_folder->reason});
    return locks;
}

// A file is kept as its text, with whether the game's loader accepts it; a file that is no regular
// file, or is too big, is not read, and the start values stay.
platform::SmallFile RecordingStore::read(const platform::SaveLocation& save, std::size_t limit) {
    platform::SmallFile file = store_.read(save, limit);
    SaveFile found;
    if (!file.unreadable.empty()) {
        found = SaveFile{SaveFile::Kind::unreadable, file.unreadable, {}};
    } else if (file.found && !file.contents) {
        found = SaveFile{SaveFile::Kind::not_read, {}, {}};
    } else if (file.found) {
        const bool loads = checksum_matches(parse_save_file(*file.contents));
        found = SaveFile{loads ? SaveFile::Kind::loads : SaveFile::Kind::rejected, {}, *file.contents};
    }
    recorder_.event(found);
    return file;
}

platform::ReplacementReport RecordingStore::replace(const platform::SaveLocation& save,
                                                    const platform::Replacement& replacement) {
    platform::ReplacementReport replaced = store_.replace(save, replacement);
    if (replaced.failure) {
        recorder_.event(SaveFailed{replaced.failure->reason, replaced.failure->old_file_unchanged});
    } else {
        recorder_.event(Saved{replacement.contents, replaced.kept_as, replaced.changed_by_another});
    }
    return replaced;
}

std::string RecordingStore::failed_save_advice() const {
    std::string advice = store_.failed_save_advice();
    recorder_.event(Advice{advice});
    return advice;
}

}  // namespace kestrune::record
