// SPDX-License-Identifier: MIT
// The platform pieces that are the same everywhere: the buffered standard output, the names of
// temporary files and their removal after a crash, and the failures tests inject into the save's
// file work. Each system's own calls live in platform_posix.cpp, platform_windows.cpp or
// platform_web.cpp, which CMake chooses; platform_posix_files.cpp has the save's files on POSIX
// and in the browser.
#include "core/platform.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "core/platform_failure.hpp"

namespace kestrune::platform {

namespace {

unsigned injected_failures = 0;  // one bit per FileStep

unsigned bit_of(FileStep step) { return 1u << static_cast<unsigned>(step); }

constexpr std::string_view temporary_infix = ".tmp-";
constexpr std::size_t temporary_random_length = 12;

// True when `name` is a temporary name that temporary_name gives for a file named `base`.
bool is_temporary_of(const std::string& name, const std::string& base) {
    const std::string prefix = base + std::string(temporary_infix);
    return name.size() == prefix.size() + temporary_random_length && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes, in the folder of `file`, the entries whose names `is_leftover` accepts, unless they
// are folders. A link is removed itself.
template <typename Test>
void remove_in_folder_of(const std::filesystem::path& file, Test is_leftover) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!is_leftover(entry->path().filename().string())) continue;
        std::error_code ignored;
        if (entry->symlink_status(ignored).type() != std::filesystem::file_type::directory)
            std::filesystem::remove(entry->path(), ignored);
    }
}

// Collects the game's output and passes it on in large writes. The game writes many short
// literals; each is one copy into the buffer.
class StandardOutput : public std::streambuf {
public:
    StandardOutput() {
        // Unbuffered below this buffer: each drain is one write, and nothing waits in stdio.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        empty();
    }

    // The error number of the first write that failed, or 0.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (count > epptr() - pptr()) return std::streambuf::xsputn(text, count);
        std::memcpy(pptr(), text, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }

    int sync() override { return drain() ? 0 : -1; }

private:
    void empty() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

    // Writes out what the buffer holds. On failure the text is dropped, as a closed console
    // would drop it, the stream reports the error, and the first failure's reason is kept.
    bool drain() {
        const auto size = static_cast<std::size_t>(pptr() - pbase());
        const bool written = size == 0 || std::fwrite(pbase(), 1, size, stdout) == size;
        if (!written && error_ == 0) error_ = errno != 0 ? errno : EIO;
        empty();
        return written;
    }

    std::array<char, std::size_t{1} << 16> buffer_;
    int error_ = 0;
};

StandardOutput& buffered_standard_output() {
    static StandardOutput output;
    return output;
}

}  // namespace

namespace detail {

bool injected(FileStep step) {
    if ((injected_failures & bit_of(step)) == 0) return false;
    injected_failures &= ~bit_of(step);
    errno = step == FileStep::write       ? ENOSPC
            : step == FileStep::lock      ? ENOLCK
            : step == FileStep::hard_link ? EPERM
                                          : EIO;
    return true;
}

std::string temporary_name(const std::string& file) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device entropy;
    std::string name = file + std::string(temporary_infix);
    for (std::size_t i = 0; i < temporary_random_length; ++i) name += alphabet[entropy() % alphabet.size()];
    return name;
}

}  // namespace detail

void fail_file_steps_for_testing(const std::vector<FileStep>& steps) {
    injected_failures = 0;
    for (const FileStep step : steps) injected_failures |= bit_of(step);
}

void remove_leftover_temporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string base = file.filename().string();
    remove_in_folder_of(file,
                        [&](const std::string& name) { return name == base + ".tmp" || is_temporary_of(name, base); });
    const std::filesystem::path target(detail::replaced_file(path));
    if (target != file) {
        const std::string target_base = target.filename().string();
        remove_in_folder_of(target, [&](const std::string& name) { return is_temporary_of(name, target_base); });
    }
}

std::streambuf& standard_output() { return buffered_standard_output(); }

std::string standard_output_failure() {
    const int error = buffered_standard_output().error();
    return error == 0 ? std::string() : std::strerror(error);
}

}  // namespace kestrune::platform
