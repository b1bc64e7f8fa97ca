// SPDX-License-Identifier: MIT
// Standard output behind one large buffer, the same on every system: the game writes many short
// literals, and each drain is one write, so a long piped session costs few system calls.
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/detail.hpp"
#include "platform/platform.hpp"

namespace kestrune::platform {

namespace {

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
        const int error = size == 0 ? 0 : detail::write_standard_output(pbase(), size);
        if (error != 0 && error_ == 0) error_ = error;
        empty();
        return error == 0;
    }

    std::array<char, std::size_t{1} << 16> buffer_;
    int error_ = 0;
};

StandardOutput& buffered_standard_output() {
    static StandardOutput output;
    return output;
}

}  // namespace

std::streambuf& standard_output() { return buffered_standard_output(); }

std::string standard_output_failure() {
    const int error = buffered_standard_output().error();
    return error == 0 ? std::string() : std::strerror(error);
}

}  // namespace kestrune::platform
