// SPDX-License-Identifier: MIT
// The buffer in front of standard output.
#include "platform/buffered_output.hpp"

#include <cstring>

namespace kestrune::platform {

bool BufferedOutput::write(std::string_view text) {
    if (error_ != 0) return false;
    if (text.size() > buffer_.size() - used_ && !drain()) return false;
    // A text longer than the whole buffer goes out on its own.
    if (text.size() > buffer_.size()) {
        error_ = write_(context_, text.data(), text.size());
        return error_ == 0;
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
    return true;
}

bool BufferedOutput::flush() { return error_ == 0 && drain(); }

std::string BufferedOutput::failure() const { return error_ == 0 ? std::string() : std::strerror(error_); }

// Writes out what the buffer holds; the first failure's reason is kept.
bool BufferedOutput::drain() {
    if (used_ > 0) error_ = write_(context_, buffer_.data(), used_);
    used_ = 0;
    return error_ == 0;
}

}  // namespace kestrune::platform
