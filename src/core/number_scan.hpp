// SPDX-License-Identifier: MIT
// Reading one decimal integer from a source of bytes: the rule shared by the player's answers and
// the save file. Whitespace is skipped, then an optional sign and digits; the first other
// character stays for the next read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace kestrune {

// Bytes read one at a time from a buffer that is filled again when it runs out.
class ByteSource {
public:
    static constexpr int end = -1;

    virtual ~ByteSource() = default;

    // The next byte (0..255), left in place; `end` when there are no more.
    int peek() { return next_ != last_ || fill() ? static_cast<unsigned char>(*next_) : end; }
    // Moves past the byte that peek() returned.
    void skip() { ++next_; }

protected:
    // The next bytes to hand out, in place of those used up: an empty view at the end. The view
    // stays valid until the next call.
    virtual std::string_view refill() = 0;
    // Forgets the bytes not handed out yet.
    void discard() { next_ = last_ = nullptr; }
    // How many bytes of the last refill are not handed out yet.
    std::size_t unread() const { return static_cast<std::size_t>(last_ - next_); }

private:
    bool fill() {
        const std::string_view bytes = refill();
        next_ = bytes.data();
        last_ = bytes.data() + bytes.size();
        return !bytes.empty();
    }

    const char* next_ = nullptr;
    const char* last_ = nullptr;
};

// The bytes of a text, once.
class TextSource final : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}

protected:
    std::string_view refill() override { return std::exchange(text_, std::string_view()); }

private:
    std::string_view text_;
};

enum class ScanStatus {
    number,        // `value` holds the number read
    out_of_range,  // digits beyond the 32-bit range; `value` holds the nearest limit
    no_number,     // the next character cannot start a number (a lone sign is consumed)
    end_of_input,  // only whitespace was left
};

struct ScanResult {
    ScanStatus status;
    std::int32_t value;
};

ScanResult scan_number(ByteSource& in);

// Drops everything up to and including the next newline.
void skip_rest_of_line(ByteSource& in);

// Reads an answer as the game reads one: a number, or the nearest limit of one beyond 32 bits,
// into `field`; where there is no number, the field stays and the rest of the line goes. False
// once the input has ended.
bool read_answer(ByteSource& in, std::int32_t& field);

}  // namespace kestrune
