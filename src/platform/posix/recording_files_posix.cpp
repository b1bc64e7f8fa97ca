// SPDX-License-Identifier: MIT
// Recording files through POSIX descriptors, for the terminal systems and the browser: made with
// O_EXCL, kept above the standard streams, written with write(2) as each line comes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/english.hpp"
#include "platform/file_names.hpp"
#include "platform/posix/posix_files.hpp"
#include "platform/posix/system_calls.hpp"
#include "platform/recording_files.hpp"

namespace kestrune::platform {

namespace {

class DescriptorFile final : public NewFile {
public:
    explicit DescriptorFile(detail::Descriptor fd) : fd_(std::move(fd)) {}

    std::string write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = detail::system_calls.write(fd_.get(), bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return std::strerror(written < 0 ? errno : EIO);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
    }

private:
    detail::Descriptor fd_;
};

class DescriptorReader final : public ReadableFile {
public:
    explicit DescriptorReader(detail::Descriptor fd) : fd_(std::move(fd)) {}

    std::optional<std::size_t> read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                       std::string& failure) override {
        for (;;) {
            const ssize_t got = pread(fd_.get(), buffer, size, static_cast<off_t>(offset));
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) {
                failure = std::strerror(errno);
                return std::nullopt;
            }
        }
    }

private:
    detail::Descriptor fd_;
};

// Where a folder is on the disk, which tells it apart whatever path names it.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

std::optional<FolderIdentity> identity_of(int fd) {
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) return std::nullopt;
    return FolderIdentity{status.st_dev, status.st_ino};
}

std::optional<FolderIdentity> folder_identity(const std::string& folder) {
    struct stat status {};
    if (stat(folder.empty() ? "." : folder.c_str(), &status) != 0) return std::nullopt;
    return FolderIdentity{status.st_dev, status.st_ino};
}

}  // namespace

CreatedFile create_new_file(const std::string& path) {
    detail::Descriptor fd(detail::open_file(AT_FDCWD, path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666));
    if (!fd) return {nullptr, std::strerror(errno)};
    return {std::make_unique<DescriptorFile>(std::move(fd)), {}};
}

// Opened without waiting, so that a named pipe with no writer is refused rather than waited for.
OpenedFile open_to_read(const std::string& path) {
    detail::Descriptor fd(detail::open_file(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd) return {nullptr, std::strerror(errno)};
    struct stat status {};
    if (fstat(fd.get(), &status) != 0) return {nullptr, std::strerror(errno)};
    if (S_ISDIR(status.st_mode)) return {nullptr, english("it is a folder")};
    if (!S_ISREG(status.st_mode)) return {nullptr, english("it is not a regular file")};
    return {std::make_unique<DescriptorReader>(std::move(fd)), {}, static_cast<std::uint64_t>(status.st_size)};
}

// The save's folder and name, and where its links lead by the store's own rule: a name in either
// folder that the save's files take is the save's, whatever path leads to that folder.
bool is_a_file_of_the_save(const std::string& path, const SaveLocation& save) {
    const detail::FilePlace file = detail::split_path(path);
    const std::optional<FolderIdentity> folder = folder_identity(file.folder);
    if (!folder) return false;
    const detail::FilePlace here = detail::split_path(save.path);
    if (folder == folder_identity(here.folder) &&
        detail::is_save_file_name(file.name, here.name, save.copy_suffix, detail::same_ignoring_case))
        return true;
    const detail::Location linked = detail::locate(save.path);
    return folder == identity_of(linked.folder.get()) &&
           detail::is_save_file_name(file.name, linked.place.name, save.copy_suffix, detail::same_ignoring_case);
}

}  // namespace kestrune::platform
