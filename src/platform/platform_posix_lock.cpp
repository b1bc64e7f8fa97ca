// SPDX-License-Identifier: MIT
// The folder's lock on POSIX: flock on the folder itself, which leaves no file behind and ends
// with the process, however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.hpp"
#include "platform/posix_files.hpp"
#include "platform/system_calls.hpp"

namespace kestrune::platform {

using detail::open_file;
using detail::system_calls;

namespace {

int folder_lock = -1;

}  // namespace

FolderLock lock_working_folder() {
    FolderLock lock;
    // flock on the folder itself: no lock file to leave behind, and the system drops the lock
    // when the process ends, however it ends.
    const int fd = open_file(".", O_RDONLY | O_DIRECTORY);
    int result = -1;
    if (fd >= 0) {
        do {
            result = system_calls.flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
    }
    if (result == 0) {
        folder_lock = fd;
        lock.status = LockStatus::held;
        return lock;
    }
    const int error = errno;
    if (fd >= 0) system_calls.close(fd);
    if (error == EWOULDBLOCK) {
        lock.status = LockStatus::held_by_another;
    } else {
        lock.reason = std::strerror(error);
    }
    return lock;
}

void unlock_working_folder() {
    if (folder_lock < 0) return;
    system_calls.close(folder_lock);
    folder_lock = -1;
}

}  // namespace kestrune::platform
