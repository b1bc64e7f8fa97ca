// SPDX-License-Identifier: MIT
// Recording files on Windows: names in UTF-16, so that any script works (a name that is not
// UTF-8 is read in the system's code page), bytes written as they are, with "\n" line ends.
#include <windows.h>

#include <memory>

#include "platform/recording_files.hpp"

namespace kestrune::platform {

namespace {

// Tries the bytes as strict UTF-8 first; MB_ERR_INVALID_CHARS makes the sizing call return 0 for
// any invalid sequence, and the second conversion then uses whichever code page sized it.
std::wstring wide_name(const std::string& path) {
    UINT code_page = CP_UTF8;
    int size =
        MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), nullptr, 0);
    // Zero means the bytes are not valid UTF-8, or the path is empty; they are then read in the
    // system's ANSI code page, without the strict flag.
    if (size == 0) {
        code_page = CP_ACP;
        size = MultiByteToWideChar(code_page, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    }
    std::wstring name(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(code_page, 0, path.data(), static_cast<int>(path.size()), name.data(), size);
    return name;
}

// The system's words for the last error, in UTF-8, without the final period and line end.
std::string last_reason() {
    // Taken before any other call, since FormatMessageW and the conversions below may change the
    // last error.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Stays as "error N" only when the system has no text for the code.
    std::string reason = "error " + std::to_string(code);
    if (length > 0) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        reason.assign(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), size, nullptr, nullptr);
    }
    LocalFree(text);
    // Trims the system's ending, so "Access is denied.\r\n" becomes "Access is denied".
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

class WindowsFile final : public NewFile {
public:
    explicit WindowsFile(HANDLE file) : file_(file) {}
    ~WindowsFile() override { CloseHandle(file_); }
    WindowsFile(const WindowsFile&) = delete;
    WindowsFile& operator=(const WindowsFile&) = delete;

    // WriteFile may take fewer bytes than asked, so the loop advances past what was written until
    // nothing is left. No FlushFileBuffers: the bytes reach the system, not the disk.
    std::string write(std::string_view bytes) override {
        while (!bytes.empty()) {
            DWORD written = 0;
            if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
                return last_reason();
            bytes.remove_prefix(written);
        }
        return {};
    }

private:
    HANDLE file_;
};

}  // namespace

CreatedFile create_new_file(const std::string& path) {
    // CREATE_NEW fails when anything already has the name, so nothing is replaced; others may read
    // the file while it is written, but not write it.
    HANDLE file = CreateFileW(wide_name(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {nullptr, last_reason()};
    return {std::make_unique<WindowsFile>(file), {}};
}

WholeFile read_whole_file(const std::string& path, std::size_t limit) {
    // Shares writing too, so a recording another game is still writing can be read.
    HANDLE file = CreateFileW(wide_name(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {std::nullopt, last_reason()};
    WholeFile whole{std::string(), {}};
    char block[1 << 14];
    DWORD n = 0;
    BOOL read = TRUE;
    // The loop ends at end of file, a failed read, or once the bytes pass `limit`: with a limit of
    // 20000, the second 16384-byte block makes 32768 and stops it.
    while ((read = ReadFile(file, block, sizeof block, &n, nullptr)) && n > 0) {
        whole.contents->append(block, n);
        if (whole.contents->size() > limit) {
            whole = {std::nullopt, "it is larger than a recording can be"};
            break;
        }
    }
    // Only a failed ReadFile lands here; the size message is kept otherwise.
    if (!read) whole = {std::nullopt, last_reason()};
    CloseHandle(file);
    return whole;
}

}  // namespace kestrune::platform
