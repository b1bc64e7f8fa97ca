// SPDX-License-Identifier: MIT
// Standard output behind one large buffer, for every system's console: the game writes many short
// literals, and each drain is one write, so a long piped session costs few system calls.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune::platform {

class BufferedOutput {
public:
    // Writes all of `size` bytes where they are shown, waiting while the output is not ready;
    // 0, or the system's error number.
    using Writer = int (*)(const char* data, std::size_t size);

    explicit BufferedOutput(Writer writer) : write_(writer) {}

    // Keeps `text` to be shown, and shows what is kept when the buffer is full; false once a
    // write has failed, after which the text is dropped, as a closed console would drop it.
    bool write(std::string_view text);
    // Shows everything kept; false once a write has failed.
    bool flush();
    // Why the first write that failed did, in the system's words; empty while none has.
    std::string failure() const;

private:
    bool drain();

    Writer write_;
    std::array<char, std::size_t{1} << 16> buffer_;  // only the first `used_` bytes are ever looked at
    std::size_t used_ = 0;
    int error_ = 0;
};

}  // namespace kestrune::platform
