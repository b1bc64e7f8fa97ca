// SPDX-License-Identifier: MIT
// UTF-8 to UTF-16 and back with the system's own conversions.
#include "platform/windows/windows_text.hpp"

#include <windows.h>

namespace kestrune::platform::detail {

std::wstring wide(std::string_view text) {
    // Returns early because the system call fails on an input length of zero instead of giving an
    // empty result.
    if (text.empty()) return {};
    const auto size = static_cast<int>(text.size());
    // With no buffer, the call only counts the UTF-16 units it would write, so the next call fills
    // a string of exactly that size; an explicit length means no terminating null is counted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, converted.data(), length);
    return converted;
}

std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const auto size = static_cast<int>(text.size());
    // The same two passes as wide: first count the UTF-8 bytes, then convert into a string of that
    // length.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, converted.data(), length, nullptr, nullptr);
    return converted;
}

}  // namespace kestrune::platform::detail
