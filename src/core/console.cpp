// SPDX-License-Identifier: MIT
// The console helpers. Output stays buffered until the game must wait for the player, so a
// piped script of answers runs without a system call per prompt.
#include "core/console.hpp"

#include <charconv>

#include "core/number_scan.hpp"
#include "platform/platform.hpp"

namespace kestrune {

namespace {

struct Console {
    std::istream* in = nullptr;
    ConsoleStream out;
    ConsoleSettings settings;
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

void attach_console(std::istream& in, std::ostream& out, ConsoleSettings settings) {
    console.in = &in;
    // Writes as `out` would: into its buffer, with its formatting and its state.
    console.out.rdbuf(out.rdbuf());
    console.out.copyfmt(out);
    console.out.clear(out.rdstate());
    console.settings = settings;
}

ConsoleStream& out() { return console.out; }

void clear_screen() { out() << (console.settings.clear_with_escapes ? "\x1b[H\x1b[2J\x1b[3J" : "\f"); }

void pause() {
    out() << "Press any key to continue . . . ";
    if (console.settings.wait_for_keys) {
        show_output();
        if (!platform::wait_for_key()) throw InputEnded{};
    }
    out() << "\n";
}

void show_output() {
    if (!out().flush()) throw OutputFailed{};
}

void read_number(std::int32_t& field) {
    std::streambuf& in = *console.in->rdbuf();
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
