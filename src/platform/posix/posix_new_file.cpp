// SPDX-License-Identifier: MIT
// New files through the table of POSIX calls: fresh names, the old file's likeness, whole writes.
#include "platform/posix/posix_new_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/english.hpp"
#include "platform/file_names.hpp"
#include "platform/posix/posix_files.hpp"
#include "platform/posix/system_calls.hpp"

namespace kestrune::platform::detail {

namespace {

constexpr auto no_change = static_cast<uid_t>(-1);

// The attributes that the kernel keeps for access control: Linux's POSIX and NFSv4 ACLs.
bool controls_access(const char* name) { return std::strncmp(name, "system.", 7) == 0; }

// Gives `to` the extended attributes of `from` (Linux's ACLs among them), where the file system has
// them; one that cannot be copied is named in `notes`. False when one that may control access
// was not copied, or the list of them could not be read.
bool copy_attributes(int from, int to, ReplacementReport& notes) {
    const auto not_kept = [&notes](const std::string& name) {
        notes.attributes_not_kept.push_back(name);
        notes.attributes_because = std::strerror(errno);
    };
    const ssize_t size = system_calls.list_attributes(from, nullptr, 0);
    if (size < 0 && errno != ENOTSUP) {
        not_kept(english("its list of attributes"));
        return false;
    }
    if (size <= 0) return true;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t listed = system_calls.list_attributes(from, names.data(), names.size());
    if (listed < 0) {
        not_kept(english("its list of attributes"));
        return false;
    }
    bool access_kept = true;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = system_calls.get_attribute(from, name, nullptr, 0);
        std::vector<char> value(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        if (length < 0 || system_calls.get_attribute(from, name, value.data(), value.size()) != length ||
            system_calls.set_attribute(to, name, value.data(), value.size()) != 0) {
            not_kept(name);
            if (controls_access(name)) access_kept = false;
        }
    }
    return access_kept;
}

// Gives `to` the access control list that the system keeps apart from the attributes, where it
// has one; false when it could not.
bool copy_access_control(int from, int to, ReplacementReport& notes) {
    if (system_calls.copy_access_control(from, to) == 0 || errno == ENOTSUP) return true;
    notes.attributes_not_kept.emplace_back(english("its access control list"));
    notes.attributes_because = std::strerror(errno);
    return false;
}

// The owner when root plays (only root may give a file away), and the group, where the file
// system lets the game set them; the new file's status afterwards.
struct stat take_owner_and_group(const struct stat& model, int fd) {
    const uid_t owner = geteuid() == 0 ? model.st_uid : no_change;
    if (system_calls.fchown(fd, owner, model.st_gid) != 0 && owner != no_change)
        system_calls.fchown(fd, no_change, model.st_gid);
    struct stat now {};
    fstat(fd, &now);
    return now;
}

// The old file's permissions, less what its owner or group gave to someone who is not this
// file's owner or group: they go no further than what the old file gave to others.
mode_t permissions_for(const struct stat& model, const struct stat& now, bool& narrowed) {
    const mode_t mode = model.st_mode & 0777;
    const mode_t others = mode & 07;
    const mode_t group = (mode >> 3) & 07;
    const mode_t owner = (mode >> 6) & 07;
    const bool group_kept = now.st_gid == model.st_gid;
    const bool owner_kept = now.st_uid == model.st_uid;
    // The old owner now reaches the file through its group, when that was kept, or as anyone.
    narrowed =
        (!group_kept && (group & ~others) != 0) || (!owner_kept && (owner & ~(others | (group_kept ? group : 0))) != 0);
    return group_kept ? mode : (mode & 0707) | (others << 3);
}

}  // namespace

int create_temporary(int folder, const std::string& name, mode_t mode, std::string& temporary) {
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = temporary_name_for(name);
        fd = open_file(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

// The owner and group come first, as a change of owner may clear permission bits; the permissions
// come last, as an access control list brings its own (on Linux, its mask as the group's bits).
// Without the old file's access control, its permission bits may allow more than it did (an
// ACL's group bits are only its mask): the new file is then its owner's alone.
void take_after(int model_fd, const struct stat& model, int fd, ReplacementReport& notes) {
    const struct stat now = take_owner_and_group(model, fd);
    bool access_kept = false;
    if (model_fd >= 0) {
        access_kept = copy_attributes(model_fd, fd, notes);
        access_kept = copy_access_control(model_fd, fd, notes) && access_kept;
    }
    bool narrowed = false;
    mode_t mode = permissions_for(model, now, narrowed);
    if (!access_kept) {
        mode &= S_IRWXU;
        notes.owner_only = true;
    }
    fchmod(fd, mode);
    if (narrowed) notes.access_narrowed = true;
}

void give_to_folder_owner(int folder, int fd) {
    struct stat owner {};
    if (geteuid() == 0 && fstat(folder, &owner) == 0 && owner.st_uid != 0)
        system_calls.fchown(fd, owner.st_uid, owner.st_gid);
}

bool write_all(int fd, const char* contents, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = system_calls.write(fd, contents + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no error of its own: errno would be a stale one.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace kestrune::platform::detail
