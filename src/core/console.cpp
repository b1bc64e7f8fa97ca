// The console helpers. Output stays buffered until the game must wait for the player, so a
// piped script of answers runs without a system call per prompt.
#include "core/console.hpp"

#include "core/number_scan.hpp"
#include "core/platform.hpp"

namespace kestrune {

namespace {

struct Console {
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    ConsoleSettings settings;
};

Console console;

}  // namespace

void attach_console(std::istream& in, std::ostream& out, ConsoleSettings settings) {
    console = Console{&in, &out, settings};
}

std::ostream& out() { return *console.out; }

void clear_screen() { out() << (console.settings.clear_with_escapes ? "\x1b[H\x1b[2J\x1b[3J" : "\f"); }

void pause() {
    out() << "Press any key to continue . . . ";
    if (console.settings.wait_for_keys) {
        out().flush();
        if (!platform::wait_for_key()) throw InputEnded{};
    }
    out() << "\n";
}

void read_number(std::int32_t& field) {
    std::streambuf& in = *console.in->rdbuf();
    const ScanResult result = scan_number(in, console.out);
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
