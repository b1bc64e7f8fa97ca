// SPDX-License-Identifier: MIT
// What the file replacement of every platform shares: the failure a test injected, and the text
// of a failed step. Included only by the platform files.
#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "core/platform.hpp"

namespace kestrune::platform::detail {

// True when a test asked this step to fail; sets errno as the disk would have.
bool injected(ReplaceStep step);

// "what: the system's reason for error".
inline std::string failure(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

}  // namespace kestrune::platform::detail
