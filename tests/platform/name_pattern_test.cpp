// SPDX-License-Identifier: MIT
// The patterns that planned failures name files by, on every system: "*" and "?".
#include "platform/testing/name_pattern.hpp"

#include <gtest/gtest.h>

namespace kestrune::platform::testing {
namespace {

TEST(NamePattern, StarsAndQuestionMarksMatchAsInTheShell) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"Kestrune.sav", "Kestrune.sav", true},
        {"Kestrune.sav", "Kestrune.sav.bad", false},
        {"Kestrune.sav", "Kestrune.sa", false},
        {"*", "", true},
        {"*", "anything at all", true},
        {"?", "", false},
        {"?", "x", true},
        {"?", "xy", false},
        {"Kestrune.sav.tmp-*", "Kestrune.sav.tmp-AbCdEfGhIjKl", true},
        {"Kestrune.sav.tmp-*", "Kestrune.sav.tmp-", true},
        {"Kestrune.sav.tmp-*", "Kestrune.sav.tmp", false},
        {"Kestrune.sav.tmp-*", "real.sav.tmp-AbCdEfGhIjKl", false},
        {"*.bad", "Kestrune.sav.bad", true},
        {"*.bad", "Kestrune.sav.bad.2", false},
        // A star must give back what it took when the rest of the pattern needs it.
        {"*a*b", "aaab", true},
        {"*a*b", "aaba", false},
        {"*.sav*.2", "x.sav.bad.sav.bad.2", true},
        {"K?strune.*", "Kestrune.lock", true},
        {"K?strune.*", "Kstrune.lock", false},
        {"**", "", true},
        {"a**", "a", true},
        // "*" in a name is an ordinary character there.
        {"a*", "a*", true},
        {"*", "*", true},
    };
    for (const Case& c : cases) EXPECT_EQ(matches(c.pattern, c.name), c.matches) << c.pattern << " on " << c.name;
}

}  // namespace
}  // namespace kestrune::platform::testing
