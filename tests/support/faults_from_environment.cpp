// SPDX-License-Identifier: MIT
// Makes kestrune_with_faults, the game's own main() linked with the test seams, plan the failures
// that the environment asks for (KESTRUNE_FAULTS, KESTRUNE_TEMPORARY_LETTERS) before main starts.
// The table of system calls is constant-initialised, so it is in place before this runs.
#include "platform/testing/planted_failures.hpp"

namespace {

const bool planned = [] {
    kestrune::platform::testing::plan_from_environment();
    return true;
}();

}  // namespace
