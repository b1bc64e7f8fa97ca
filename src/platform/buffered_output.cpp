// SPDX-License-Identifier: MIT
// The buffer in front of standard output.
#include "platform/buffered_output.hpp"

#include <cstring>

namespace kestrune::platform {

BufferedOutput::BufferedOutput(Writer write) : write_(write) { empty(); }

std::string BufferedOutput::failure() const { return error_ == 0 ? std::string() : std::strerror(error_); }

BufferedOutput::int_type BufferedOutput::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

// Each short literal is one copy into the buffer.
std::streamsize BufferedOutput::xsputn(const char* text, std::streamsize count) {
    if (count > epptr() - pptr()) return std::streambuf::xsputn(text, count);
    std::memcpy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
}

int BufferedOutput::sync() { return drain() ? 0 : -1; }

void BufferedOutput::empty() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

// Writes out what the buffer holds. On failure the text is dropped, as a closed console would drop
// it, the stream reports the error, and the first failure's reason is kept.
bool BufferedOutput::drain() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    const int error = size == 0 ? 0 : write_(pbase(), size);
    if (error != 0 && error_ == 0) error_ = error;
    empty();
    return error == 0;
}

}  // namespace kestrune::platform
