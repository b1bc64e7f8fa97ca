// SPDX-License-Identifier: MIT
// The Windows console behind platform.hpp: is a stream a console, virtual-terminal processing
// for the clearing sequence, and single keys with _getch. The save's files are in
// platform_windows_files.cpp.
#include <conio.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "platform/platform.hpp"

namespace kestrune::platform {

// std::cin's buffer as the program's start left it (unsynchronised with stdio).
std::streambuf& standard_input() { return *std::cin.rdbuf(); }

bool stdin_is_terminal() { return _isatty(_fileno(stdin)) != 0; }
bool stdout_is_terminal() { return _isatty(_fileno(stdout)) != 0; }

bool terminal_can_clear() {
    DWORD mode = 0;
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    return GetConsoleMode(console, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void prepare_console() {
    DWORD mode = 0;
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetConsoleMode(console, &mode)) SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool wait_for_key() {
    // Arrow and function keys arrive as a prefix and a code: both belong to one press.
    const int key = _getch();
    if (key == 0 || key == 0xE0) _getch();
    return true;
}

// A console that holds this process alone was made for it (a double-click in the Explorer) and
// closes when the game ends: the message above would vanish unread.
void hold_window_before_exit() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    std::fputs("Press any key to close this window . . . ", stderr);
    _getch();
    std::fputs("\n", stderr);
}

}  // namespace kestrune::platform
