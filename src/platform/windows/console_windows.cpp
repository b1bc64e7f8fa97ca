// SPDX-License-Identifier: MIT
// The Windows console: is a stream a console, virtual-terminal processing for the clearing
// sequence, UTF-8 output, single keys with _getch, and standard output in text mode.
#include <conio.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/buffered_output.hpp"
#include "platform/console.hpp"

namespace kestrune::platform {

namespace {

// In text mode, as the C runtime writes a console or a file: each "\n" becomes "\r\n".
int write_standard_output(void* /*context*/, const char* data, std::size_t size) {
    errno = 0;
    if (std::fwrite(data, 1, size, stdout) == size) return 0;
    return errno != 0 ? errno : EIO;
}

class WindowsConsole final : public BufferedConsole {
public:
    // Unbuffered below the console's own buffer: each drain is one write.
    WindowsConsole() : BufferedConsole(write_standard_output) { std::setvbuf(stdout, nullptr, _IONBF, 0); }

    ConsoleBehaviour behaviour() const override {
        DWORD mode = 0;
        const bool can_clear = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 &&
                               (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
        return {_isatty(_fileno(stdin)) != 0, _isatty(_fileno(stdout)) != 0, can_clear};
    }

    // The clearing sequence needs the console's virtual-terminal processing, and the game's
    // messages, which may name a folder in any script, are UTF-8: the console shows them so on
    // either stream. What the console had goes back when the game ends; piped bytes are the same.
    void prepare() override {
        previous_code_page_ = GetConsoleOutputCP();  // 0: the process has no console
        if (previous_code_page_ != 0) SetConsoleOutputCP(CP_UTF8);
        HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
        mode_changed_ = GetConsoleMode(console, &previous_mode_) != 0;
        if (mode_changed_) SetConsoleMode(console, previous_mode_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    void restore() override {
        if (previous_code_page_ != 0) SetConsoleOutputCP(previous_code_page_);
        if (mode_changed_) SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), previous_mode_);
        previous_code_page_ = 0;
        mode_changed_ = false;
    }

    // The answers from descriptor 0 in text mode, as the C runtime reads a console or a pipe:
    // each "\r\n" becomes "\n".
    std::size_t read(char* buffer, std::size_t capacity) override {
        const unsigned int most = capacity > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(capacity);
        const int n = _read(_fileno(stdin), buffer, most);
        if (n < 0) note_input_error(errno);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    // Arrow and function keys arrive as a prefix (0 or 0xE0) and a code: both belong to one
    // press, which is reported with the prefix 0xE0, as two bytes that stay one key in a replay.
    std::optional<std::string> wait_for_key() override {
        const int key = _getch();
        if (key != 0 && key != 0xE0) return std::string(1, static_cast<char>(key));
        return std::string{static_cast<char>(0xE0), static_cast<char>(_getch())};
    }

    std::optional<std::string> key_within(int milliseconds) override {
        const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
        while (!_kbhit()) {
            if (GetTickCount64() >= end) return std::nullopt;
            Sleep(10);
        }
        return wait_for_key();
    }

    // A console that holds this process alone was made for it (a double-click in the Explorer)
    // and closes when the game ends: the message above would vanish unread.
    void hold_window_before_exit() override {
        DWORD processes[2];
        if (GetConsoleProcessList(processes, 2) != 1) return;
        std::fputs("Press any key to close this window . . . ", stderr);
        _getch();
        std::fputs("\n", stderr);
    }

private:
    DWORD previous_mode_ = 0;
    bool mode_changed_ = false;
    UINT previous_code_page_ = 0;
};

}  // namespace

Console& system_console() {
    static WindowsConsole console;
    return console;
}

}  // namespace kestrune::platform
