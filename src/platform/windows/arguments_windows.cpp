// SPDX-License-Identifier: MIT
// The arguments on Windows, read again from the wide command line and given in UTF-8.
#include <windows.h>
// After windows.h, whose types it needs.
#include <shellapi.h>

#include <cstddef>
#include <span>

#include "platform/arguments.hpp"
#include "platform/windows/windows_text.hpp"

namespace kestrune::platform {

std::vector<std::string> program_arguments(int /*argc*/, char* /*argv*/[]) {
    int count = 0;
    wchar_t** wide_arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide_arguments == nullptr) return arguments;
    for (const wchar_t* argument : std::span<wchar_t*>(wide_arguments, static_cast<std::size_t>(count)))
        arguments.push_back(detail::utf8(argument));
    LocalFree(wide_arguments);
    return arguments;
}

}  // namespace kestrune::platform
