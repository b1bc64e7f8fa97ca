// SPDX-License-Identifier: MIT
// The lock file: made with the permissions of the folder's players, opened for writing (so that
// a game holds it only where it may play) and locked with flock. Not with an fcntl write lock:
// anyone who may read the file could block that with a read lock all the same, and it would end
// when the process closed any descriptor of the file.
#include "platform/posix/posix_lock_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/posix/system_calls.hpp"

namespace kestrune::platform::detail {

namespace {

constexpr auto no_change = static_cast<uid_t>(-1);
std::string not_a_file() { return std::string(lock_file_name) + " is not a file"; }
std::string keeps_changing() { return std::string(lock_file_name) + " keeps changing"; }

// The permissions that let those open the lock file who may write the folder, by its bits: the
// file's owner, the folder's group when the file has it, and anyone where anyone may.
mode_t players_permissions(const struct stat& file, const struct stat& folder) {
    if ((folder.st_mode & S_IWOTH) != 0) return 0666;
    const bool group_plays = (folder.st_mode & S_IWGRP) != 0 && file.st_gid == folder.st_gid;
    return group_plays ? 0660 : 0600;
}

// True when the file lets someone open it who may not write the folder.
bool others_may_open(const struct stat& file, const struct stat& folder) {
    return (file.st_mode & 0066 & ~players_permissions(file, folder)) != 0;
}

// A new lock file takes the folder's group where the player may give it that; root gives it to
// the folder's owner too, as a first save, so that the owner's games can open it.
void give_to_players(int fd, const struct stat& folder) {
    system_calls.fchown(fd, geteuid() == 0 ? folder.st_uid : no_change, folder.st_gid);
    struct stat now {};
    if (fstat(fd, &now) == 0) fchmod(fd, players_permissions(now, folder));
}

// The lock file open for writing, made where nothing is there (`made` then says so); nothing,
// with the reason, when it cannot be opened or is not a file, which is never opened.
Descriptor open_lock_file(int folder, const struct stat& status, bool& made, std::string& reason) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        struct stat there {};
        if (fstatat(folder, lock_file_name, &there, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(there.st_mode)) {
            reason = not_a_file();
            return Descriptor();
        }
        Descriptor fd(open_file(folder, lock_file_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        if (fd) return fd;
        int error = errno;
        if (error == ENOENT) {
            fd = Descriptor(open_file(folder, lock_file_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600));
            if (fd) {
                made = true;
                give_to_players(fd.get(), status);
                return fd;
            }
            if (errno == EEXIST) continue;  // made by another game meanwhile
            error = errno;
        } else if (error == EACCES && attempt < 4) {
            // Perhaps made a moment ago by a game that has yet to give it the players' permissions.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        reason = error == ELOOP || error == EISDIR ? not_a_file() : failure(lock_file_name, error);
        return Descriptor();
    }
    reason = keeps_changing();
    return Descriptor();
}

// True while the lock file's name leads to the file `file`: a game that replaced it holds the
// lock of the new one.
bool still_named(int folder, const struct stat& file) {
    struct stat now {};
    return fstatat(folder, lock_file_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == file.st_dev &&
           now.st_ino == file.st_ino;
}

}  // namespace

LockFound take_lock_file(int folder, const struct stat& status, Descriptor& held, std::string& reason) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool made = false;
        Descriptor fd = open_lock_file(folder, status, made, reason);
        if (!fd) return LockFound::not_possible;
        struct stat file {};
        if (fstat(fd.get(), &file) != 0 || !S_ISREG(file.st_mode)) {
            reason = not_a_file();
            return LockFound::not_possible;
        }
        // Made here, it has the players' permissions as far as the file system keeps them.
        const bool others_too = !made && others_may_open(file, status);
        int result = -1;
        do {
            result = system_calls.flock(fd.get(), LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0 && errno == EWOULDBLOCK) return others_too ? LockFound::squatter : LockFound::game;
        if (result != 0) {
            reason = failure(lock_file_name, errno);
            return LockFound::not_possible;
        }
        if (!still_named(folder, file)) continue;
        // Nobody holds one that others may open: one of the players' own takes its place. Whoever
        // opened the old one then holds a file without a name, whose lock is no game's.
        if (others_too && system_calls.unlink(folder, lock_file_name) == 0) continue;
        held = std::move(fd);
        return LockFound::taken;
    }
    reason = keeps_changing();
    return LockFound::not_possible;
}

}  // namespace kestrune::platform::detail
