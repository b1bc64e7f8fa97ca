// SPDX-License-Identifier: MIT
// Recording files on Windows: names in UTF-16, so that any script works (a name that is not
// UTF-8 is read in the system's code page), bytes written as they are, with "\n" line ends.
#include <windows.h>

#include <memory>
#include <optional>

#include "platform/english.hpp"
#include "platform/file_names.hpp"
#include "platform/recording_files.hpp"
#include "platform/windows/windows_text.hpp"

namespace kestrune::platform {

namespace {

std::wstring wide_name(const std::string& path) {
    UINT code_page = CP_UTF8;
    int size =
        MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), nullptr, 0);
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
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = "error " + std::to_string(code);
    if (length > 0) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        reason.assign(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), size, nullptr, nullptr);
    }
    LocalFree(text);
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

class WindowsReader final : public ReadableFile {
public:
    explicit WindowsReader(HANDLE file) : file_(file) {}
    ~WindowsReader() override { CloseHandle(file_); }
    WindowsReader(const WindowsReader&) = delete;
    WindowsReader& operator=(const WindowsReader&) = delete;

    std::optional<std::size_t> read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                       std::string& failure) override {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (ReadFile(file_, buffer, static_cast<DWORD>(size), &got, &at)) return got;
        if (GetLastError() == ERROR_HANDLE_EOF) return 0;
        failure = last_reason();
        return std::nullopt;
    }

private:
    HANDLE file_;
};

// Where a folder is, whatever path names it: its volume and its index there.
struct FolderIdentity {
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// An open handle to whatever is at `path` (a folder too), or INVALID_HANDLE_VALUE.
HANDLE open_for_looking(const std::string& path) {
    return CreateFileW(wide_name(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<FolderIdentity> folder_identity(const std::string& folder) {
    HANDLE handle = open_for_looking(folder.empty() ? "." : folder);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(handle, &information) != 0;
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return FolderIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// Names as Windows' file systems compare them: whatever the case, by the system's own table.
bool same_name(const std::string& a, const std::string& b) {
    const std::wstring first = wide_name(a);
    const std::wstring second = wide_name(b);
    return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

// The path that the links at `path` lead to, or `path` when it leads nowhere else.
std::string final_path(const std::string& path) {
    HANDLE handle = open_for_looking(path);
    if (handle == INVALID_HANDLE_VALUE) return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    if (length >= final.size()) {
        final.resize(length);
        length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    }
    CloseHandle(handle);
    if (length == 0 || length >= final.size()) return path;
    final.resize(length);
    return detail::utf8(final);
}

}  // namespace

CreatedFile create_new_file(const std::string& path) {
    HANDLE file = CreateFileW(wide_name(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {nullptr, last_reason()};
    return {std::make_unique<WindowsFile>(file), {}};
}

OpenedFile open_to_read(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide_name(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {nullptr, english("it is a folder")};
    HANDLE file = CreateFileW(wide_name(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {nullptr, last_reason()};
    auto reader = std::make_unique<WindowsReader>(file);
    // A pipe or a device would be read as long as its writer writes.
    if (GetFileType(file) != FILE_TYPE_DISK) return {nullptr, english("it is not a regular file")};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return {nullptr, last_reason()};
    return {std::move(reader), {}, static_cast<std::uint64_t>(size.QuadPart)};
}

// The save's folder and name, and the file its links lead to, compared as the file system does.
bool is_a_file_of_the_save(const std::string& path, const SaveLocation& save) {
    const detail::FilePlace file = detail::split_path(path);
    const std::optional<FolderIdentity> folder = folder_identity(file.folder);
    if (!folder) return false;
    for (const std::string& save_path : {save.path, final_path(save.path)}) {
        const detail::FilePlace place = detail::split_path(save_path);
        if (folder == folder_identity(place.folder) &&
            detail::is_save_file_name(file.name, place.name, save.copy_suffix, same_name))
            return true;
    }
    return false;
}

}  // namespace kestrune::platform
