// SPDX-License-Identifier: MIT
// The folder locks on POSIX. On Linux, every game binds a listening abstract Unix socket named
// after the folder's device and inode numbers, which needs no permission on the folder, and also
// takes flock on the folder where it can open it for reading; so root's game and a player's in a
// folder that only root can list still meet on the socket. Neither leaves a file, and both end
// with the process, however it ends. A lock that is taken already is asked who holds it (the
// socket's peer, /proc/locks for flock): root, the folder's owner or a user who may write the
// folder is a game, and refuses this one; anyone else cannot have a save there and stops nobody.
// Elsewhere nothing tells who holds a lock, so the lock is one that only those who may write the
// folder can hold: flock on its lock file (posix_lock_file.hpp), which stays in the folder.
#include "platform/posix/posix_locks.hpp"

#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/english.hpp"
#include "platform/posix/system_calls.hpp"
#include "platform/posix/system_extras.hpp"

namespace kestrune::platform::detail {

namespace {

bool same_folder(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The identity of the folder of the file that `at` leads to, or false.
bool folder_of(const Location& at, struct stat& status) { return at.folder && fstat(at.folder.get(), &status) == 0; }

std::string lock_name(const char* kind, const struct stat& status) {
    return std::string("kestrune-") + kind + "-" + std::to_string(status.st_dev) + "-" + std::to_string(status.st_ino);
}

// Root, the folder's owner, or a user who may write to the folder: one who could play there.
bool could_play_in(const Holder& holder, const struct stat& folder) {
    if (holder.user == 0 || holder.user == folder.st_uid || (folder.st_mode & S_IWOTH) != 0) return true;
    const bool in_group = std::find(holder.groups.begin(), holder.groups.end(), folder.st_gid) != holder.groups.end();
    return in_group && (folder.st_mode & S_IWGRP) != 0;
}

// Who listens on the name: a game always listens, so no one listening is no game. A game that
// has bound its socket but not yet listened is given a moment.
std::optional<Holder> listener_of(const std::string& name, bool& nobody) {
    Holder holder;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (system_calls.peer_user(name.c_str(), holder) == 0) return holder;
        if (errno != ECONNREFUSED) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    nobody = errno == ECONNREFUSED;
    return std::nullopt;
}

}  // namespace

// A holder that cannot be told is taken for a game, as before there were squatters to tell.
LockFound PosixFolderLocks::take_socket(const std::string& name, const struct stat& folder, std::string& reason) {
    Descriptor socket_fd(above_standard_streams(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)));
    if (socket_fd && system_calls.bind_abstract(socket_fd.get(), name.c_str()) == 0 &&
        listen(socket_fd.get(), 16) == 0) {
        held_.push_back(std::move(socket_fd));
        return LockFound::taken;
    }
    if (!socket_fd || errno != EADDRINUSE) {
        reason = std::strerror(errno);
        return LockFound::not_possible;
    }
    bool nobody = false;
    const std::optional<Holder> holder = listener_of(name, nobody);
    if (holder) return could_play_in(*holder, folder) ? LockFound::game : LockFound::squatter;
    return nobody ? LockFound::squatter : LockFound::game;
}

LockFound PosixFolderLocks::take_flock(Descriptor& folder, const struct stat& status, std::string& reason) {
    int result = -1;
    do {
        result = system_calls.flock(folder.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        held_.push_back(std::move(folder));
        return LockFound::taken;
    }
    if (errno != EWOULDBLOCK) {
        reason = std::strerror(errno);
        return LockFound::not_possible;
    }
    Holder holder;
    if (system_calls.flock_holder(status.st_dev, status.st_ino, holder) != 0) return LockFound::game;
    return could_play_in(holder, status) ? LockFound::game : LockFound::squatter;
}

// Locks the folder open as `folder`: on Linux both ways, held when either is taken and no game
// holds the other, refused when a game holds either; elsewhere with its lock file.
FolderLock PosixFolderLocks::lock_open_folder(Descriptor folder, bool readable) {
    FolderLock lock;
    struct stat status {};
    if (fstat(folder.get(), &status) != 0) {
        lock.reason = std::strerror(errno);
        return lock;
    }
    if (!extras::linux_extras) return lock_with_file(folder, status);
    std::string socket_reason;
    const LockFound socket = take_socket(lock_name("folder", status), status, socket_reason);
    if (socket == LockFound::game) return {LockStatus::held_by_another, {}};
    std::string flock_reason = english("it cannot be read");
    const LockFound flocked = readable ? take_flock(folder, status, flock_reason) : LockFound::not_possible;
    if (flocked == LockFound::game) return {LockStatus::held_by_another, {}};
    if (socket == LockFound::taken || flocked == LockFound::taken) return {LockStatus::held, {}};
    const bool squatted = socket == LockFound::squatter || flocked == LockFound::squatter;
    return {LockStatus::not_possible, squatted ? english("another user holds its lock") : flock_reason};
}

// A lock file held by someone else is a game's, unless others than the players may open it.
FolderLock PosixFolderLocks::lock_with_file(const Descriptor& folder, const struct stat& status) {
    Descriptor lock_file;
    std::string reason;
    switch (take_lock_file(folder.get(), status, lock_file, reason)) {
        case LockFound::taken:
            held_.push_back(std::move(lock_file));
            return {LockStatus::held, {}};
        case LockFound::game:
            return {LockStatus::held_by_another, {}};
        case LockFound::squatter:
            return {LockStatus::not_possible, english("another user may hold it")};
        case LockFound::not_possible:
            break;
    }
    return {LockStatus::not_possible, reason};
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
        const std::size_t before = held_.size();
        const FolderLock lock = lock_open_folder(std::move(at.folder), at.folder_readable);
        if (lock.status != LockStatus::held) return lock;
        struct stat again {};
        if (folder_of(locate(path), again) && same_folder(again, folder)) return lock;
        held_.resize(before);
    }
    return FolderLock{LockStatus::not_possible, english("its links keep changing")};
}

// The save file itself has a socket of its own, by its device and inode, taken while it exists:
// false when it could be taken, so that no other game plays with this very save; true when a
// game holds it, and when it cannot tell.
bool PosixFolderLocks::save_held_by_another(const std::string& path) {
    const Location at = locate(path);
    struct stat save {};
    if (!at.folder || fstatat(at.folder.get(), at.place.name.c_str(), &save, AT_SYMLINK_NOFOLLOW) != 0) return false;
    std::string reason;
    const LockFound found = take_socket(lock_name("save", save), save, reason);
    return found == LockFound::game || found == LockFound::not_possible;
}

SaveLocks PosixFolderLocks::lock(const SaveLocation& save) {
    SaveLocks locks;
    locks.folder = lock_folder(save.folder);
    if (locks.folder.status == LockStatus::held_by_another) return locks;
    locks.save_folder = lock_save_folder(save.path);
    const bool save_elsewhere_busy = locks.save_folder && locks.save_folder->status == LockStatus::held_by_another;
    locks.same_save = save_held_by_another(save.path) || !save_elsewhere_busy;
    return locks;
}

void PosixFolderLocks::unlock() {
    held_.clear();
    game_folder_ = {};
}

}  // namespace kestrune::platform::detail
