// SPDX-License-Identifier: MIT
// The browser's save store, for the WebAssembly build: the save's files are the POSIX store's
// (posix_file_store.cpp) on Emscripten's in-memory file system, copied into the browser's storage
// (IndexedDB) after each save, and the page's one-tab lock stands for the folder's lock.
// platform_web.js is the JavaScript half.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/english.hpp"
#include "platform/posix/posix_file_store.hpp"
#include "platform/posix/system_calls.hpp"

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

namespace {

// The two calls of the POSIX table that the in-memory file system lacks. It belongs to this game
// alone (one tab plays), so a rename after a look cannot race with anyone; and the page's tab
// lock stands for flock.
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

class WebStore final : public detail::PosixFileStore {
public:
    // The POSIX table of system calls, with the portable extras (the browser has none of
    // Linux's), but for what the in-memory file system lacks.
    WebStore() {
        detail::system_calls.rename_exclusive = rename_without_replacing;
        detail::system_calls.flock = no_lock;
    }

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
    void make_folder_durable(const detail::Location& /*at*/, ReplacementReport& result) override {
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
