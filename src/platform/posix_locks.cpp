// SPDX-License-Identifier: MIT
// The folder locks on POSIX: flock on the folder itself, which leaves no file behind and ends
// with the process, however it ends. A folder that the player may write but not list gives no
// descriptor to flock; there, as where flock fails (some network file systems), an abstract Unix
// socket named after the folder's device and inode numbers is the lock: it needs no permission
// on the folder, leaves no file, and ends with the process too.
#include "platform/posix_locks.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "platform/system_calls.hpp"

namespace kestrune::platform::detail {

namespace {

bool same_folder(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The identity of the folder of the file that `at` leads to, or false.
bool folder_of(const Location& at, struct stat& status) { return at.folder && fstat(at.folder.get(), &status) == 0; }

}  // namespace

// The abstract socket that stands for the folder's lock; -1 with errno set when it cannot be
// bound (EADDRINUSE: another game holds it).
int PosixFolderLocks::bind_lock_socket(const struct stat& folder) {
    Descriptor socket_fd(above_standard_streams(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)));
    if (!socket_fd) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a NUL byte and lives only as long as the socket.
    const std::string name = "kestrune-folder-" + std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (system_calls.bind(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) return -1;
    const int fd = socket_fd.get();
    held_.push_back(std::move(socket_fd));
    return fd;
}

// Locks the folder open as `folder`: by flock where it is open for reading, else by the socket.
FolderLock PosixFolderLocks::lock_open_folder(Descriptor folder, bool readable) {
    FolderLock lock;
    struct stat status {};
    if (fstat(folder.get(), &status) != 0) {
        lock.reason = std::strerror(errno);
        return lock;
    }
    if (readable) {
        int result = -1;
        do {
            result = system_calls.flock(folder.get(), LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result == 0) {
            held_.push_back(std::move(folder));
            lock.status = LockStatus::held;
            return lock;
        }
        if (errno == EWOULDBLOCK) {
            lock.status = LockStatus::held_by_another;
            return lock;
        }
        lock.reason = std::strerror(errno);
    } else {
        lock.reason = "it cannot be read";
    }
    if (bind_lock_socket(status) >= 0) {
        lock.status = LockStatus::held;
    } else if (errno == EADDRINUSE) {
        lock.status = LockStatus::held_by_another;
    }
    return lock;
}

FolderLock PosixFolderLocks::lock_folder(const std::string& path) {
    bool readable = false;
    Descriptor folder = open_folder(path, readable);
    if (!folder || fstat(folder.get(), &game_folder_) != 0) return {LockStatus::not_possible, std::strerror(errno)};
    return lock_open_folder(std::move(folder), readable);
}

// The folder of the file that `path` leads to, as the save follows its links; nothing when that
// is the game's folder, whose lock serves. Once held, the links are followed again, so that a
// link changed meanwhile cannot lead the save to a folder that is not locked.
std::optional<FolderLock> PosixFolderLocks::lock_save_folder(const std::string& path) {
    // A few tries, for links that someone changes between the lock and the look after it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Location at = locate(path);
        struct stat folder {};
        if (at.error != 0) return FolderLock{LockStatus::not_possible, std::strerror(at.error)};
        if (!folder_of(at, folder)) return FolderLock{LockStatus::not_possible, std::strerror(at.folder_error)};
        if (same_folder(folder, game_folder_)) return std::nullopt;
        const FolderLock lock = lock_open_folder(std::move(at.folder), at.folder_readable);
        if (lock.status != LockStatus::held) return lock;
        struct stat again {};
        if (folder_of(locate(path), again) && same_folder(again, folder)) return lock;
        held_.pop_back();
    }
    return FolderLock{LockStatus::not_possible, "its links keep changing"};
}

SaveLocks PosixFolderLocks::lock(const SaveLocation& save) {
    SaveLocks locks;
    locks.folder = lock_folder(save.folder);
    if (locks.folder.status != LockStatus::held_by_another) locks.save_folder = lock_save_folder(save.path);
    return locks;
}

void PosixFolderLocks::unlock() {
    held_.clear();
    game_folder_ = {};
}

}  // namespace kestrune::platform::detail
