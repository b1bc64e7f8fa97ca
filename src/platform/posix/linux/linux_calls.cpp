// SPDX-License-Identifier: MIT
// Linux's extras: renameat2 that swaps or never replaces, folders held for paths only (O_PATH),
// abstract Unix sockets and who listens on them (SO_PEERCRED), who holds a flock (/proc/locks),
// extended attributes and timestamps in nanoseconds.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/posix/system_extras.hpp"

namespace kestrune::platform::detail::extras {

namespace {

// The address of an abstract name: it starts with a NUL byte and lives only as long as its socket.
socklen_t abstract_address(const char* name, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(std::strlen(name), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name, length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// The effective user and every group of the process `pid`, from /proc/<pid>/status.
bool user_of_process(pid_t pid, Holder& holder) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    bool found_user = false;
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        unsigned long real = 0;
        unsigned long effective = 0;
        if (key == "Uid:" && fields >> real >> effective) {
            holder.user = static_cast<uid_t>(effective);
            found_user = true;
        } else if (key == "Gid:" && fields >> real >> effective) {
            holder.groups.push_back(static_cast<gid_t>(effective));
        } else if (key == "Groups:") {
            for (unsigned long group = 0; fields >> group;) holder.groups.push_back(static_cast<gid_t>(group));
        }
    }
    return found_user;
}

}  // namespace

const bool linux_extras = true;

int open_path_folder(const char* path) { return ::openat(AT_FDCWD, path, O_PATH | O_DIRECTORY | O_CLOEXEC); }

int rename_exclusive(int from_folder, const char* from, int to_folder, const char* to) {
    return ::renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE);
}

int exchange(int from_folder, const char* from, int to_folder, const char* to) {
    return ::renameat2(from_folder, from, to_folder, to, RENAME_EXCHANGE);
}

int bind_abstract(int fd, const char* name) {
    sockaddr_un address{};
    const socklen_t length = abstract_address(name, address);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length);
}

// A connection that waits for no one: a holder that never accepts leaves it in its queue.
int peer_user(const char* name, Holder& holder) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    const socklen_t length = abstract_address(name, address);
    ucred credentials{};
    socklen_t size = sizeof credentials;
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    if (result == 0) result = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size);
    const int error = errno;
    ::close(fd);
    if (result != 0) {
        errno = error;
        return -1;
    }
    holder = {credentials.uid, {credentials.gid}};
    // The supplementary groups, where the holder's process can be read.
    Holder from_process;
    if (user_of_process(credentials.pid, from_process) && from_process.user == credentials.uid)
        holder.groups.insert(holder.groups.end(), from_process.groups.begin(), from_process.groups.end());
    return 0;
}

// /proc/locks has a line "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF" for each lock; the
// device is the major and minor number in hexadecimal. Lines with "->" are waiting, not holding.
int flock_holder(dev_t device, ino_t inode, Holder& holder) {
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(device), minor(device),
                  static_cast<unsigned long>(inode));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number;
        std::string kind;
        std::string advice;
        std::string access;
        long pid = 0;
        std::string file;
        if (!(fields >> number >> kind >> advice >> access >> pid >> file)) continue;
        if (kind != "FLOCK" || file != wanted || pid <= 0) continue;
        if (user_of_process(static_cast<pid_t>(pid), holder)) return 0;
    }
    errno = ESRCH;
    return -1;
}

ssize_t list_attributes(int fd, char* names, std::size_t size) { return ::flistxattr(fd, names, size); }

ssize_t get_attribute(int fd, const char* name, void* value, std::size_t size) {
    return ::fgetxattr(fd, name, value, size);
}

int set_attribute(int fd, const char* name, const void* value, std::size_t size) {
    return ::fsetxattr(fd, name, value, size, 0);
}

std::int64_t modified_nanoseconds(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

}  // namespace kestrune::platform::detail::extras
