// SPDX-License-Identifier: MIT
// Descriptors, folders and the link rule on POSIX.
#include "platform/posix/posix_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>

#include "platform/posix/system_calls.hpp"

namespace kestrune::platform::detail {

namespace {

// The kernel's own limit on a chain of links.
constexpr int longest_chain = 40;

// An error that says the system would not let the game look, rather than what is there: the
// file cannot be read, and is no file that did not load.
bool is_access_problem(int error) {
    return error == EACCES || error == EPERM || error == EIO || error == ENOMEM || error == EMFILE || error == ENFILE ||
           error == EBUSY || error == EAGAIN;
}

// Only the player's own links and root's are followed, so that no one who may write to a folder
// can lead the player's save (or root's) into a file of theirs. In a sticky folder that anyone may
// write to (as /tmp), the kernel's protected_symlinks rule holds too: the link belongs to the
// player or to the folder's owner.
bool may_follow(const std::string& link, const struct stat& link_status) {
    const uid_t player = geteuid();
    if (link_status.st_uid != player && link_status.st_uid != 0) return false;
    const std::string folder = split_path(link).folder;
    struct stat folder_status {};
    if (stat(folder.empty() ? "." : folder.c_str(), &folder_status) != 0) return false;
    const bool shared = (folder_status.st_mode & S_ISVTX) != 0 && (folder_status.st_mode & S_IWOTH) != 0;
    return !shared || link_status.st_uid == player || link_status.st_uid == folder_status.st_uid;
}

// Where the link at `link` points, as a path from the working folder; empty when it cannot say.
std::string read_link(const std::string& link) {
    std::array<char, PATH_MAX> target{};
    const ssize_t length = readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return {};
    const std::string points_to(target.data(), static_cast<std::size_t>(length));
    return points_to.front() == '/' ? points_to : split_path(link).folder + points_to;
}

// A folder held for paths only, retried when a signal interrupts the call.
int open_path_folder(const std::string& path) {
    int fd = -1;
    do {
        fd = system_calls.open_path_folder(path.c_str());
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

Descriptor::~Descriptor() {
    if (fd_ >= 0) system_calls.close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) system_calls.close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// As SQLite's robust_open does it.
int open_file(int folder, const std::string& name, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = system_calls.open(folder, name.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    const int moved = above_standard_streams(fd);
    if (fd >= 0 && moved < 0 && (flags & O_EXCL) != 0) {
        const int error = errno;
        system_calls.unlink(folder, name.c_str());
        errno = error;
    }
    return moved;
}

int above_standard_streams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    system_calls.close(fd);
    open("/dev/null", O_RDONLY);  // open takes the lowest free number: the one just closed
    errno = error;
    return moved;
}

Descriptor open_folder(const std::string& path, bool& readable) {
    Descriptor folder(open_file(AT_FDCWD, path, O_RDONLY | O_DIRECTORY));
    readable = static_cast<bool>(folder);
    if (!folder && errno == EACCES) folder = Descriptor(above_standard_streams(open_path_folder(path)));
    return folder;
}

Location locate(const std::string& path) {
    Location at;
    at.place = split_path(path);
    std::string current = path;
    for (int hops = 0; hops <= longest_chain; ++hops) {
        struct stat status {};
        if (fstatat(AT_FDCWD, current.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                at.place = split_path(current);
            } else if (is_access_problem(errno)) {
                at.error = errno;
                return at;
            }
            break;
        }
        if (!S_ISLNK(status.st_mode)) {
            if (S_ISREG(status.st_mode)) at.place = split_path(current);
            break;
        }
        if (hops == longest_chain || !may_follow(current, status)) break;
        current = read_link(current);
        if (current.empty()) break;
    }
    at.folder = open_folder(at.place.folder.empty() ? "." : at.place.folder, at.folder_readable);
    if (!at.folder) at.folder_error = errno;
    return at;
}

}  // namespace kestrune::platform::detail
