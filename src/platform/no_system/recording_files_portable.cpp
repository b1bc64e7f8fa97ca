// SPDX-License-Identifier: MIT
// Recording files through the C++ library alone, for a build with no system code: "x" creates a
// file only where none is, each write is flushed to the system at once, and the file system's
// own view of paths tells a folder from another.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/english.hpp"
#include "platform/file_names.hpp"
#include "platform/recording_files.hpp"

namespace kestrune::platform {

namespace {

// Closes the stream when its File goes away. Writes are flushed one by one, so nothing written
// waits in the stream's buffer for the close.
struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, Closer>;

class StdioFile final : public NewFile {
public:
    explicit StdioFile(File file) : file_(std::move(file)) {}

    // Returns empty on success and the system's reason on failure. errno is cleared first so an
    // older error is not reported, and EIO stands in when the library sets none. The flush makes
    // each write reach the system before the call returns.
    std::string write(std::string_view bytes) override {
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size() && std::fflush(file_.get()) == 0)
            return {};
        return std::strerror(errno != 0 ? errno : EIO);
    }

private:
    File file_;
};

class StdioReader final : public ReadableFile {
public:
    explicit StdioReader(File file) : file_(std::move(file)) {}

    // Seeks before every read, so calls may come at any offset and in any order. Returns the count
    // read, which is short or 0 near the end of the file. It returns nullopt, with `failure` set,
    // only on an error.
    std::optional<std::size_t> read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                       std::string& failure) override {
        errno = 0;
        if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) {
            failure = std::strerror(errno != 0 ? errno : EIO);
            return std::nullopt;
        }
        const std::size_t got = std::fread(buffer, 1, size, file_.get());
        // A read that got some bytes is returned even if an error followed. An error is reported
        // only when nothing came.
        if (got == 0 && std::ferror(file_.get()) != 0) {
            failure = std::strerror(errno != 0 ? errno : EIO);
            return std::nullopt;
        }
        return got;
    }

private:
    File file_;
};

// An empty folder is the working folder, so "game.sav" gives "." while "saves/game.sav" gives
// "saves/". This gives equivalent a real path to compare.
std::filesystem::path folder_of(const std::string& path) {
    const std::string folder = detail::split_path(path).folder;
    return folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
}

// Gives false rather than throwing when either folder is missing or cannot be compared.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code unknown;
    return std::filesystem::equivalent(a, b, unknown);
}

}  // namespace

CreatedFile create_new_file(const std::string& path) {
    // "x" makes the open fail if anything already has the name, so an existing file is never
    // truncated.
    File file(std::fopen(path.c_str(), "wbx"));
    if (!file) return {nullptr, std::strerror(errno)};
    return {std::make_unique<StdioFile>(std::move(file)), {}};
}

// The type is checked before opening, so a folder or device is refused with a reason. A size that
// cannot be read is given as 0, and the reader is still returned.
OpenedFile open_to_read(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return {nullptr, error.message()};
    if (std::filesystem::is_directory(status)) return {nullptr, english("it is a folder")};
    if (!std::filesystem::is_regular_file(status)) return {nullptr, english("it is not a regular file")};
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return {nullptr, std::strerror(errno)};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return {std::make_unique<StdioReader>(std::move(file)), {}, error ? 0 : static_cast<std::uint64_t>(size)};
}

// Links are followed as the file system follows them.
bool is_a_file_of_the_save(const std::string& path, const SaveLocation& save) {
    const std::string name = detail::split_path(path).name;
    const auto is_save_name = [&](const std::string& save_name) {
        return detail::is_save_file_name(name, save_name, save.copy_suffix, detail::same_ignoring_case);
    };
    // First the save's folder as written, then the folder its path resolves to through links. A
    // file beside the linked target therefore counts too.
    if (same_folder(folder_of(path), folder_of(save.path)) && is_save_name(detail::split_path(save.path).name))
        return true;
    std::error_code unknown;
    const std::filesystem::path linked = std::filesystem::weakly_canonical(save.path, unknown);
    return !unknown && same_folder(folder_of(path), linked.parent_path()) && is_save_name(linked.filename().string());
}

}  // namespace kestrune::platform
