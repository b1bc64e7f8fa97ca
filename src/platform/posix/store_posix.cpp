// SPDX-License-Identifier: MIT
// The save store of the POSIX systems: the save's files through POSIX calls (posix_file_store.cpp),
// made to last with fsync of the new file and of its folder, the folder locks
// (posix_locks.cpp), and what the player can do when a save fails on a disk.
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/english.hpp"
#include "platform/posix/posix_file_store.hpp"
#include "platform/posix/posix_locks.hpp"
#include "platform/posix/system_calls.hpp"

namespace kestrune::platform {

namespace {

class PosixStore final : public detail::PosixFileStore {
public:
    SaveLocks lock(const SaveLocation& save) override { return locks_.lock(save); }
    void unlock() override { locks_.unlock(); }

    std::string failed_save_advice() const override {
        return english(
            // TRANSLATORS: shown under the reason a save failed; 7 is the village's "Save and
            // quit".
            "Your character is still in play: free some space or fix the folder,\n"
            "then choose 7 again.\n");
    }

protected:
    bool flush_file(int fd) override { return detail::system_calls.fsync(fd) == 0; }

    // The new file is already in place, so a folder that cannot be flushed does not turn the save
    // into a failure: the player is warned that a power cut could still lose it. A file system
    // that has no flush of folders, and a folder held for paths only (it cannot be listed), are
    // flushed by the system in its own time.
    void make_folder_durable(const detail::Location& at, ReplacementReport& result) override {
        if (!at.folder_readable || detail::system_calls.fsync(at.folder.get()) == 0) return;
        if (errno != EINVAL && errno != ENOTSUP && errno != ENOSYS) result.not_durable = std::strerror(errno);
    }

private:
    detail::PosixFolderLocks locks_;
};

}  // namespace

SaveStore& system_store() {
    static PosixStore store;
    return store;
}

}  // namespace kestrune::platform
