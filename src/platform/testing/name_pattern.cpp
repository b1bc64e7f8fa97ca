// SPDX-License-Identifier: MIT
// Matching "*" and "?" without the C library's fnmatch, which Windows lacks.
#include "platform/testing/name_pattern.hpp"

#include <cstddef>

namespace kestrune::platform::testing {

// One pass with one step back: on a mismatch the last "*" takes one more byte and the match
// resumes after it. That finds a match whenever there is one, in time linear in each attempt.
bool matches(std::string_view pattern, std::string_view name) {
    constexpr std::size_t none = std::string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = none;  // the last "*" met in the pattern
    std::size_t taken = 0;    // where the bytes that it stands for end in the name
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            taken = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != none) {
            p = star + 1;
            n = ++taken;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace kestrune::platform::testing
