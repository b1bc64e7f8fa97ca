// SPDX-License-Identifier: MIT
// Recording files through the C library's streams, for every system whose file names are bytes:
// "x" creates a file only where none is, and each write is flushed to the system at once.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/recording_files.hpp"

namespace kestrune::platform {

namespace {

struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, Closer>;

class StdioFile final : public NewFile {
public:
    explicit StdioFile(File file) : file_(std::move(file)) {}

    std::string write(std::string_view bytes) override {
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size() && std::fflush(file_.get()) == 0)
            return {};
        return std::strerror(errno != 0 ? errno : EIO);
    }

private:
    File file_;
};

}  // namespace

CreatedFile create_new_file(const std::string& path) {
    File file(std::fopen(path.c_str(), "wbx"));
    if (!file) return {nullptr, std::strerror(errno)};
    return {std::make_unique<StdioFile>(std::move(file)), {}};
}

WholeFile read_whole_file(const std::string& path, std::size_t limit) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) return {std::nullopt, std::strerror(errno)};
    std::string contents;
    char block[1 << 14];
    errno = 0;
    for (std::size_t n = 0; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
        contents.append(block, n);
        if (contents.size() > limit) return {std::nullopt, "it is larger than a recording can be"};
    }
    // A folder opens, and fails at its first read.
    if (std::ferror(file.get()) != 0) return {std::nullopt, std::strerror(errno != 0 ? errno : EIO)};
    return {std::move(contents), {}};
}

}  // namespace kestrune::platform
