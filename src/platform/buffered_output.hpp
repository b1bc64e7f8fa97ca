// SPDX-License-Identifier: MIT
// Standard output behind one large buffer, for every system's console: the game writes many short
// literals, and each drain is one write, so a long piped session costs few system calls. And the
// part of a system's console built on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace kestrune::platform {

class BufferedOutput {
public:
    // Writes all of `size` bytes where they are shown, waiting while the output is not ready;
    // 0, or the system's error number. `context` is the one the writer was given with: a file,
    // a window, whatever the console shows its screens on.
    using Writer = int (*)(void* context, const char* data, std::size_t size);

    explicit BufferedOutput(Writer writer, void* context = nullptr) : write_(writer), context_(context) {}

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
    void* context_;
    std::array<char, std::size_t{1} << 16> buffer_;  // only the first `used_` bytes are ever looked at
    std::size_t used_ = 0;
    int error_ = 0;
};

// What every system's console shares: the screens through one BufferedOutput in front of the
// system's write, the messages on standard error, and the error of the first read of the answers
// that failed.
class BufferedConsole : public Console {
public:
    explicit BufferedConsole(BufferedOutput::Writer writer, void* context = nullptr) : output_(writer, context) {}

    std::string input_failure() const override {
        return input_error_ == 0 ? std::string() : std::strerror(input_error_);
    }
    bool write(std::string_view text) override { return output_.write(text); }
    bool flush() override { return output_.flush(); }
    std::string output_failure() const override { return output_.failure(); }
    void report(std::string_view message) override { std::fwrite(message.data(), 1, message.size(), stderr); }

protected:
    void note_input_error(int error) {
        if (input_error_ == 0) input_error_ = error;
    }

private:
    BufferedOutput output_;
    int input_error_ = 0;
};

}  // namespace kestrune::platform
