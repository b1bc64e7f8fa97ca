// SPDX-License-Identifier: MIT
// The browser behind platform.hpp, for the WebAssembly build: answers and keys come from the
// page, the page's one-tab lock stands for the folder's lock, and the save's folder is kept in
// the browser's storage. The save's files are platform_posix_files.cpp on Emscripten's
// in-memory file system; platform_web.js is the JavaScript half.
#include "platform/platform.hpp"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/posix_files.hpp"
#include "platform/system_calls.hpp"

// Waits for the page's next typed line and copies up to `capacity` of its bytes into `buffer`;
// what does not fit comes with the next call. Returns the count, always at least 1.
EM_ASYNC_JS(int, wait_for_typed_input, (char* buffer, int capacity),
            { return await kestruneReadTyped(buffer, capacity); });

// Waits for one key press on the page, which does not echo it.
EM_ASYNC_JS(void, wait_for_page_key, (), { await Module.screen.readKey(); });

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

// The lines typed on the page. The page has no end of input: it ends a game by dropping the
// whole module while the game waits here.
class TypedInput : public std::streambuf {
protected:
    int_type underflow() override {
        const int count = wait_for_typed_input(buffer_.data(), static_cast<int>(buffer_.size()));
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    std::array<char, 4096> buffer_{};
};

}  // namespace

std::streambuf& standard_input() {
    static TypedInput input;
    return input;
}

// The page shows a screen as a terminal would: it starts a new one at the clearing sequence.
bool stdin_is_terminal() { return true; }
bool stdout_is_terminal() { return true; }
bool terminal_can_clear() { return true; }

void prepare_console() {}

void hold_window_before_exit() {}

// The page ends a game only by dropping it while it waits, so a key always comes.
bool wait_for_key() {
    wait_for_page_key();
    return true;
}

// One game per browser profile: the page takes the lock before it starts a game, and keeps it
// until the tab closes, so the next game in the same tab plays under it too. A second tab waits
// for it in the page and never reaches the game.
FolderLock lock_working_folder() {
    FolderLock lock;
    if (page_holds_tab_lock() != 0) {
        lock.status = LockStatus::held;
    } else {
        lock.reason = "this browser cannot keep it to one tab";
    }
    return lock;
}

// The save's folder is the page's own, in memory: the tab lock above keeps it too.
std::optional<FolderLock> lock_save_folder(const std::string& /*path*/) { return std::nullopt; }

void unlock_folders() {}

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
int unsupported() {
    errno = ENOTSUP;
    return -1;
}
int no_lock(int /*fd*/, int /*operation*/) { return unsupported(); }
int no_socket(int /*fd*/, const sockaddr* /*address*/, socklen_t /*length*/) { return unsupported(); }
ssize_t no_attributes(int /*fd*/, char* /*names*/, std::size_t /*size*/) { return 0; }
ssize_t no_attribute(int /*fd*/, const char* /*name*/, void* /*value*/, std::size_t /*size*/) { return unsupported(); }
int set_no_attribute(int /*fd*/, const char* /*name*/, const void* /*value*/, std::size_t /*size*/) {
    return unsupported();
}
int open_at(int folder, const char* name, int flags, mode_t mode) { return openat(folder, name, flags, mode); }
int link_at(int from_folder, const char* from, int to_folder, const char* to) {
    return linkat(from_folder, from, to_folder, to, 0);
}
int unlink_at(int folder, const char* name) { return unlinkat(folder, name, 0); }

}  // namespace

// The in-memory file system answers the POSIX file calls; the page's tab lock stands for flock,
// and its files have no extended attributes.
SystemCalls system_calls = {
    open_at, read,      write,   fsync,     close,         renameat,     rename_without_replacing,
    link_at, unlink_at, no_lock, no_socket, no_attributes, no_attribute, set_no_attribute};

// Written to the page as they come; a write to the page cannot fail.
int write_standard_output(const char* data, std::size_t size) {
    return std::fwrite(data, 1, size, stdout) == size ? 0 : EIO;
}

// The file is in memory, so there is nothing to flush: it lasts once the folder has been copied
// into storage after the rename. Emscripten's own fsync would copy the whole folder there before
// the rename, temporary file and all, and it does not report a copy that failed.
bool flush_file(int /*fd*/) { return true; }

// A copy that failed leaves the storage as the last one that succeeded left it, and the folder
// in memory is put back to match, so that a file that did not load and is still the stored save
// is kept again by the next save. The page keeps the bytes just written for Download save.
std::optional<std::string> make_folder_durable(const Location& /*at*/) {
    std::array<char, 256> reason{};
    if (persist_storage(reason.data(), static_cast<int>(reason.size())) == 0) return std::nullopt;
    return std::string("cannot keep it in the browser's storage: ") + reason.data();
}

}  // namespace detail

// A browser refuses a save when the site's storage is full or turned off, or when it could not
// read the storage when the page was opened; only a reload tries that again.
std::string failed_save_advice() {
    if (storage_unreadable_since_start() != 0) {
        return "Your character is still in play. Use Download save to keep it as a file;\n"
               "this page can save in the browser again only after a reload, and Load save\n"
               "then brings the file back.\n";
    }
    return "Your character is still in play. Use Download save to keep it as a file, or\n"
           "let this site store data (free some space in the browser, or allow storage in\n"
           "its settings), then choose 7 again.\n";
}

}  // namespace kestrune::platform
