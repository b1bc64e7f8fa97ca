// SPDX-License-Identifier: MIT
// The console helpers. Output stays buffered until the game must wait for the player, so a
// piped script of answers runs without a system call per prompt.
#include "core/console.hpp"

#include <charconv>

#include "core/number_scan.hpp"

namespace kestrune {

namespace {

struct Console {
    platform::Console* device = nullptr;
    ConsoleStream out;
    bool clears_with_escapes = false;  // a real terminal: escape sequences instead of a form feed
    bool pauses_wait_for_key = false;  // a real keyboard: a pause waits for one key press
};

Console console;

}  // namespace

// What the standard inserter adds is needed only for a stream that has failed or a field width,
// which the game never sets; those cases take the standard route.
ConsoleStream& ConsoleStream::put_text(const char* text, std::size_t size) {
    if (!good() || width() != 0) {
        static_cast<std::ostream&>(*this) << std::string_view(text, size);
        return *this;
    }
    const auto length = static_cast<std::streamsize>(size);
    if (rdbuf()->sputn(text, length) != length) setstate(badbit);
    return *this;
}

// Plain decimal as the standard inserter writes it; other bases and signs take its route.
ConsoleStream& ConsoleStream::put_number(std::int32_t number) {
    if ((flags() & (basefield | showpos)) != dec) {
        static_cast<std::ostream&>(*this) << number;
        return *this;
    }
    char digits[12];
    const char* const last = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return put_text(digits, static_cast<std::size_t>(last - digits));
}

void attach_console(platform::Console& device) {
    static const std::ostream default_format(nullptr);
    console.device = &device;
    console.out.copyfmt(default_format);
    console.out.rdbuf(&device.output());
    const platform::ConsoleBehaviour behaviour = device.behaviour();
    console.clears_with_escapes = behaviour.clears_with_escapes();
    console.pauses_wait_for_key = behaviour.pauses_wait_for_key();
}

ConsoleStream& out() { return console.out; }

void clear_screen() { out() << (console.clears_with_escapes ? clear_sequence : std::string_view("\f")); }

void pause() {
    out() << "Press any key to continue . . . ";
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
    std::streambuf& in = console.device->input();
    const ScanResult result = scan_number(in, &console.out);
    // Output that failed, now or earlier, ends the scan without waiting: nothing more is asked.
    if (!console.out) throw OutputFailed{};
    switch (result.status) {
        case ScanStatus::number:
        case ScanStatus::out_of_range:
            field = result.value;
            return;
        case ScanStatus::no_number:
            // Drop the offending line so that one stray letter cannot fail every later read.
            skip_rest_of_line(in);
            return;
        case ScanStatus::end_of_input:
            throw InputEnded{};
    }
}

void internal_error() {
    clear_screen();
    out() << "This is not supposed to happen. Send a detailed description of what you just\n"
          << "did to the developer of Kestrune, so that it can be fixed.\n\n";
}

}  // namespace kestrune
