// SPDX-License-Identifier: MIT
// Reasons, links, full paths and reading a small file on Windows, through the wide-character calls.
#include "platform/windows/windows_files.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/windows/windows_calls.hpp"
#include "platform/windows/windows_text.hpp"

namespace kestrune::platform::detail {

namespace {

// Opening with all three share modes lets other programs go on reading, writing, renaming or
// deleting the file while it is looked at.
constexpr DWORD share_everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// For example, high 1 and low 5 give 4294967301.
std::uint64_t joined(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
    // The kind is the bare directory bit, either 0 or FILE_ATTRIBUTE_DIRECTORY, which is also how
    // read_small_file marks a folder; the write time is the raw FILETIME count.
    return {information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, information.dwVolumeSerialNumber,
            joined(information.nFileIndexHigh, information.nFileIndexLow),
            joined(information.nFileSizeHigh, information.nFileSizeLow),
            static_cast<std::int64_t>(
                joined(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime))};
}

// Reads the open file into `file` in small pieces: a file that grew past the limit since the look
// is too big and not kept, and a read that fails is not the end of the file.
void read_contents(HANDLE handle, std::size_t limit, SmallFile& file) {
    std::string bytes;
    std::array<char, 4096> piece{};
    for (;;) {
        DWORD n = 0;
        // A failed read sets only the reason, and contents stay unset, so a failure is never taken
        // for a short file.
        if (windows_calls.read_file(handle, piece.data(), static_cast<DWORD>(piece.size()), &n) == 0) {
            file.unreadable = windows_reason(GetLastError());
            return;
        }
        if (n == 0) break;
        bytes.append(piece.data(), n);
        // With a limit of 4096 and a file that has grown to 5000 bytes, the first piece gives 4096
        // (kept), the second 904, and 5000 > 4096 returns with neither contents nor a reason.
        if (bytes.size() > limit) return;
    }
    file.contents = std::move(bytes);
}

// The final path of the open file, when it is a regular file on a disk; empty otherwise.
std::string final_path_of_file(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    // A pipe, a device or a folder gets no final path, so target_of keeps the path it was given.
    if (GetFileType(handle) != FILE_TYPE_DISK || GetFileInformationByHandle(handle, &information) == 0 ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {};
    // 32768 wide characters hold the longest path Windows allows; a length at or above the size
    // means the name did not fit.
    std::wstring name(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    if (length == 0 || length >= name.size()) return {};
    name.resize(length);
    return utf8(name);
}

// Paths hold UTF-8 on every system: Windows would read a plain string in its ANSI code page.
std::filesystem::path path_of(const std::string& text) { return std::u8string(text.begin(), text.end()); }
std::string text_of(const std::filesystem::path& path) {
    try {
        // u8string throws std::system_error when the name cannot be converted.
        const std::u8string text = path.u8string();
        return {text.begin(), text.end()};
    } catch (const std::system_error&) {
        return {};  // a name that is not valid Unicode is none of the game's
    }
}

}  // namespace

std::string windows_reason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the system has no words for the code, the reason is the bare number, for example "error
    // 5".
    std::string reason = length > 0 ? utf8(std::wstring_view(text, length)) : "error " + std::to_string(code);
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied", so the reason can sit inside a sentence.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

// For example, "flush" and a code give "flush: " followed by the system's words.
std::string windows_failure(const char* what, DWORD code) { return std::string(what) + ": " + windows_reason(code); }

Found what_is_at(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    // Any failure, including a denied look, counts as nothing there.
    if (attributes == INVALID_FILE_ATTRIBUTES) return Found::nothing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Found::folder : Found::file;
}

std::string target_of(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    // Only a reparse point is opened and resolved; any other path is its own target.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    // Access 0 asks for no read or write rights: the handle is only used to ask for the final
    // path.
    HANDLE file = windows_calls.create_file(wide(path).c_str(), 0, share_everything, OPEN_EXISTING, 0);
    if (file == INVALID_HANDLE_VALUE) return path;
    const std::string target = final_path_of_file(file);
    windows_calls.close_handle(file);
    return target.empty() ? path : target;
}

std::wstring full_path(const std::string& path) {
    std::wstring relative = wide(path);
    std::wstring full(32768, L'\0');
    const DWORD length = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // When the call fails or the path does not fit, the wide relative path is returned unchanged.
    if (length == 0 || length >= full.size()) return relative;
    full.resize(length);
    return full;
}

SmallFile read_small_file(const std::string& path, std::size_t limit) {
    SmallFile file;
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing file or folder leaves found false; any other error counts as a save that is
        // there but unreadable.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return file;
        file.found = true;
        file.unreadable = windows_reason(error);
        return file;
    }
    file.found = true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        file.identity.kind = FILE_ATTRIBUTE_DIRECTORY;
        return file;
    }
    HANDLE handle = windows_calls.create_file(wide(path).c_str(), GENERIC_READ, share_everything, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) {
        file.unreadable = windows_reason(GetLastError());
        return file;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    // A handle that is not on a disk, or that gives no information, returns found with no
    // identity, contents or reason.
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) != 0) {
        file.identity = identity_of(information);
        // The size is checked before reading, and read_contents checks again in case the file grew
        // after the look.
        if (file.identity.size <= limit) read_contents(handle, limit, file);
    }
    windows_calls.close_handle(handle);
    return file;
}

void remove_temporaries(const FilePlace& place, bool older_name) {
    // An empty folder means the working folder.
    const std::filesystem::path where = place.folder.empty() ? std::filesystem::path(".") : path_of(place.folder);
    std::error_code error;
    // The first error ends the search without a report, since the leftovers are only tidied.
    for (std::filesystem::directory_iterator entry(where, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = text_of(entry->path().filename());
        // With older_name, "Kestrune.sav" also matches "Kestrune.sav.tmp".
        if (!is_temporary_of(name, place.name) && !(older_name && name == place.name + ".tmp")) continue;
        std::error_code ignored;
        // symlink_status shows a link as a link, so a link is removed while a real folder is left
        // alone; errors are ignored.
        if (entry->symlink_status(ignored).type() != std::filesystem::file_type::directory)
            std::filesystem::remove(entry->path(), ignored);
    }
}

}  // namespace kestrune::platform::detail
