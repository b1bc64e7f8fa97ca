// SPDX-License-Identifier: MIT
// The name patterns that planned failures are matched with, the same on every system.
#pragma once

#include <string_view>

namespace kestrune::platform::testing {

// True when `name` matches `pattern`, where "*" stands for any run of bytes, "?" for any one byte,
// and every other byte for itself.
bool matches(std::string_view pattern, std::string_view name);

}  // namespace kestrune::platform::testing
