// SPDX-License-Identifier: MIT
// The console helpers. Output stays with the console until the game must wait for the player, so
// a piped script of answers runs without a system call per prompt.
#include "core/console.hpp"

#include <array>
#include <charconv>
#include <cstddef>

#include "core/number_scan.hpp"
#include "core/translation.hpp"

namespace kestrune {

namespace {

// The answers as the game reads them: the console's bytes, a block at a time. What was written
// is shown before each block, since the console may have to wait for it; once that fails,
// nothing more is read.
class ConsoleInput final : public ByteSource {
public:
    void attach(platform::Console& device) {
        device_ = &device;
        discard();
    }

protected:
    std::string_view refill() override {
        if (!out().flush()) return {};
        return {buffer_.data(), device_->read(buffer_.data(), buffer_.size())};
    }

private:
    platform::Console* device_ = nullptr;
    std::array<char, 4096> buffer_;  // only what the console filled is ever looked at
};

struct Console {
    platform::Console* device = nullptr;
    ConsoleOutput out;
    ConsoleInput in;
    bool clears_with_escapes = false;  // a real terminal: escape sequences instead of a form feed
    bool pauses_wait_for_key = false;  // a real keyboard: a pause waits for one key press
};

Console console;

}  // namespace

ConsoleOutput& ConsoleOutput::operator<<(std::string_view text) {
    if (!failed_ && !device_->write(text)) failed_ = true;
    return *this;
}

// Plain decimal: a minus sign when negative, no leading zeros, spaces or grouping.
ConsoleOutput& ConsoleOutput::operator<<(std::int32_t number) {
    char digits[12];
    const char* const last = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<std::size_t>(last - digits));
}

bool ConsoleOutput::flush() {
    if (!failed_ && !device_->flush()) failed_ = true;
    return !failed_;
}

void ConsoleOutput::attach(platform::Console& device) {
    device_ = &device;
    failed_ = false;
}

void attach_console(platform::Console& device) {
    console.device = &device;
    console.out.attach(device);
    console.in.attach(device);
    const platform::ConsoleBehaviour behaviour = device.behaviour();
    console.clears_with_escapes = behaviour.clears_with_escapes();
    console.pauses_wait_for_key = behaviour.pauses_wait_for_key();
}

ConsoleOutput& out() { return console.out; }

void clear_screen() { out() << (console.clears_with_escapes ? clear_sequence : std::string_view("\f")); }

void pause() {
    out() << tr("Press any key to continue . . . ");
    if (console.pauses_wait_for_key) {
        show_output();
        if (!console.device->wait_for_key()) throw InputEnded{};
    }
    out() << "\n";
}

void show_output() {
    if (!out().flush()) throw OutputFailed{};
}

void read_number(std::int32_t& field) {
    const bool answered = read_answer(console.in, field);
    // Output that failed, now or earlier, ends the read without waiting: nothing more is asked.
    if (!console.out) throw OutputFailed{};
    if (!answered) throw InputEnded{};
}

void internal_error() {
    clear_screen();
    out() << tr("This is not supposed to happen. Send a detailed description of what you just\n"
                "did to the developer of Kestrune, so that it can be fixed.\n")
          << "\n";
}

}  // namespace kestrune
