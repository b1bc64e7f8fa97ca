// SPDX-License-Identifier: MIT
// The Windows console and file calls behind platform.hpp: virtual-terminal processing, single
// keys with _getch, and the durable replacement of the save with MoveFileEx.
#include "core/platform.hpp"

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "core/platform_failure.hpp"

namespace kestrune::platform {

using detail::failure;
using detail::injected;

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

std::optional<std::string> replace_file(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".tmp";
    if (injected(ReplaceStep::create)) return failure("cannot create a temporary file", errno);
    const int fd = _open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return failure("cannot create a temporary file", errno);
    auto abandon = [&](const char* what) {
        const int error = errno;
        _close(fd);
        std::remove(temporary.c_str());
        return failure(what, error);
    };
    std::size_t written = 0;
    while (written < contents.size()) {
        if (injected(ReplaceStep::write)) return abandon("cannot write");
        const int n = _write(fd, contents.data() + written, static_cast<unsigned>(contents.size() - written));
        if (n <= 0) return abandon("cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (injected(ReplaceStep::sync) || _commit(fd) != 0) return abandon("cannot flush to disk");
    if (injected(ReplaceStep::close) || _close(fd) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        return failure("cannot close", error);
    }
    const bool rename_injected = injected(ReplaceStep::rename);
    if (rename_injected ||
        !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const int error = rename_injected ? errno : EACCES;
        std::remove(temporary.c_str());
        return failure("cannot replace the old file", error);
    }
    return std::nullopt;
}

}  // namespace kestrune::platform
