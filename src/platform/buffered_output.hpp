// SPDX-License-Identifier: MIT
// Standard output behind one large buffer, for every system's console: the game writes many short
// literals, and each drain is one write, so a long piped session costs few system calls.
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>

namespace kestrune::platform {

class BufferedOutput : public std::streambuf {
public:
    // Writes all of `size` bytes where they are shown, waiting while the output is not ready;
    // 0, or the system's error number.
    using Writer = int (*)(const char* data, std::size_t size);

    explicit BufferedOutput(Writer write);

    // Why the first write that failed did, in the system's words; empty while none has.
    std::string failure() const;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void empty();
    bool drain();

    Writer write_;
    std::array<char, std::size_t{1} << 16> buffer_;
    int error_ = 0;
};

}  // namespace kestrune::platform
