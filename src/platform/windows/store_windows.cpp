// SPDX-License-Identifier: MIT
// The save store on Windows: reading the save and its leftovers, its durable replacement
// (windows_replace.cpp) and the folder's lock (windows_lock.cpp), every path in UTF-8 and every
// call through the wide-character table (windows_calls.hpp).
#include <string>

#include "platform/english.hpp"
#include "platform/file_names.hpp"
#include "platform/save_store.hpp"
#include "platform/windows/windows_files.hpp"
#include "platform/windows/windows_lock.hpp"
#include "platform/windows/windows_replace.hpp"

namespace kestrune::platform {

namespace {

class WindowsStore final : public SaveStore {
public:
    // A save that a link leads elsewhere would need a lock file in that folder, which a synced
    // folder would carry to other machines; only the game's folder is locked.
    SaveLocks lock(const SaveLocation& save) override {
        SaveLocks locks;
        locks.folder = lock_.lock(save.folder);
        if (locks.folder.status != LockStatus::held_by_another && detail::target_of(save.path) != save.path)
            locks.save_folder =
                FolderLock{LockStatus::not_possible, "Windows locks only the folder the game starts in"};
        return locks;
    }

    void unlock() override { lock_.unlock(); }

    // Beside the save, and beside the file its link leads to.
    void remove_leftovers(const SaveLocation& save) override {
        const detail::FilePlace here = detail::split_path(save.path);
        detail::remove_temporaries(here, true);
        const detail::FilePlace target = detail::split_path(detail::target_of(save.path));
        if (target.folder != here.folder || target.name != here.name) detail::remove_temporaries(target, false);
    }

    SmallFile read(const SaveLocation& save, std::size_t limit) override {
        return detail::read_small_file(save.path, limit);
    }

    ReplacementReport replace(const SaveLocation& save, const Replacement& replacement) override {
        return detail::replace_file(save.path, replacement);
    }

    std::string failed_save_advice() const override {
        return english(
            // TRANSLATORS: shown under the reason a save failed; 7 is the village's "Save and
            // quit".
            "Your character is still in play: free some space or fix the folder,\n"
            "then choose 7 again.\n");
    }

private:
    detail::WindowsFolderLock lock_;
};

}  // namespace

SaveStore& system_store() {
    static WindowsStore store;
    return store;
}

}  // namespace kestrune::platform
