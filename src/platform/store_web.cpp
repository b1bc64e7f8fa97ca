// SPDX-License-Identifier: MIT
// The browser's save store, for the WebAssembly build: the save's files are the POSIX store's
// (posix_file_store.cpp) on Emscripten's in-memory file system, copied into the browser's storage
// (IndexedDB) after each save, and the page's one-tab lock stands for the folder's lock.
// platform_web.js is the JavaScript half.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/english.hpp"
#include "platform/posix_file_store.hpp"
#include "platform/system_calls.hpp"
#include "platform/system_extras.hpp"

// Copies the save's folder into the browser's storage (IndexedDB), all of it or nothing. Returns
// 0, or 1 with the browser's reason in `reason` once the folder is back as storage holds it.
EM_ASYNC_JS(int, persist_storage, (char* reason, int capacity), {
    const failure = await kestruneKeepSave();
    stringToUTF8(failure, reason, capacity);
    return failure ? 1 : 0;
});

// 1 when the page holds its one-tab lock (Web Locks); 0 where the browser has no such lock.
EM_JS(int, page_holds_tab_lock, (), { return Module.oneTab ? 1 : 0; });

// 1 when the browser's storage could not be read at the start: no save is put there until the
// page is loaded again.
EM_JS(int, storage_unreadable_since_start, (), { return Module.storageFailure ? 1 : 0; });

namespace kestrune::platform {

namespace detail {

namespace {

// What the in-memory file system lacks. It belongs to this game alone (one tab plays), so a
// rename after a look cannot race with anyone.
int rename_without_replacing(int from_folder, const char* from, int to_folder, const char* to) {
    struct stat status {};
    if (fstatat(to_folder, to, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(from_folder, from, to_folder, to);
}
int no_lock(int /*fd*/, int /*operation*/) {
    errno = ENOTSUP;
    return -1;
}
int open_at(int folder, const char* name, int flags, mode_t mode) { return openat(folder, name, flags, mode); }
int link_at(int from_folder, const char* from, int to_folder, const char* to) {
    return linkat(from_folder, from, to_folder, to, 0);
}
int unlink_at(int folder, const char* name) { return unlinkat(folder, name, 0); }

}  // namespace

// The in-memory file system answers the POSIX file calls; the page's tab lock stands for flock,
// and what only Linux has is done without, as every other POSIX platform does without it: see
// portable_calls.cpp.
SystemCalls system_calls = {open_at,
                            extras::open_path_folder,
                            read,
                            write,
                            fsync,
                            close,
                            fchown,
                            renameat,
                            rename_without_replacing,
                            extras::exchange,
                            link_at,
                            unlink_at,
                            no_lock,
                            extras::bind_abstract,
                            extras::peer_user,
                            extras::flock_holder,
                            extras::list_attributes,
                            extras::get_attribute,
                            extras::set_attribute,
                            extras::copy_access_control};

}  // namespace detail

namespace {

class WebStore final : public detail::PosixFileStore {
public:
    // One game per browser profile: the page takes the lock before it starts a game, and keeps it
    // until the tab closes, so the next game in the same tab plays under it too. A second tab
    // waits for it in the page and never reaches the game. The save's folder is the page's own,
    // in memory: the tab lock keeps it too.
    SaveLocks lock(const SaveLocation& /*save*/) override {
        SaveLocks locks;
        if (page_holds_tab_lock() != 0) {
            locks.folder.status = LockStatus::held;
        } else {
            locks.folder.reason = english("this browser cannot keep it to one tab");
        }
        return locks;
    }
    void unlock() override {}

    // A browser refuses a save when the site's storage is full or turned off, or when it could
    // not read the storage when the page was opened; only a reload tries that again.
    std::string failed_save_advice() const override {
        if (storage_unreadable_since_start() != 0) {
            return english(
                // TRANSLATORS: shown under the reason a save failed; "Download save" and "Load
                // save" are the page's buttons.
                "Your character is still in play. Use Download save to keep it as a file;\n"
                "this page can save in the browser again only after a reload, and Load save\n"
                "then brings the file back.\n");
        }
        return english(
            // TRANSLATORS: shown under the reason a save failed; "Download save" is the page's
            // button, 7 the village's "Save and quit".
            "Your character is still in play. Use Download save to keep it as a file, or\n"
            "let this site store data (free some space in the browser, or allow storage in\n"
            "its settings), then choose 7 again.\n");
    }

protected:
    // The file is in memory, so there is nothing to flush: it lasts once the folder has been
    // copied into storage after the rename. Emscripten's own fsync would copy the whole folder
    // there before the rename, temporary file and all, and it does not report a copy that failed.
    bool flush_file(int /*fd*/) override { return true; }

    // A copy that failed leaves the storage as the last one that succeeded left it, and the
    // folder in memory is put back to match, so that a file that did not load and is still the
    // stored save is kept again by the next save. The page keeps the bytes just written for
    // Download save.
    void make_folder_durable(const detail::Location& /*at*/, Replaced& result) override {
        std::array<char, 256> reason{};
        if (persist_storage(reason.data(), static_cast<int>(reason.size())) == 0) return;
        result.failure =
            ReplaceFailure{std::string(english("cannot keep it in the browser's storage")) + ": " + reason.data()};
    }
};

}  // namespace

SaveStore& system_store() {
    static WebStore store;
    return store;
}

}  // namespace kestrune::platform
