// SPDX-License-Identifier: MIT
// What every store shares: when a file counts as unchanged.
#include "platform/save_store.hpp"

namespace kestrune::platform {

bool unchanged_since_seen(const SmallFile& before, const SmallFile& now) {
    if (before.found != now.found) return false;
    if (!before.found) return true;
    if (before.contents && now.contents) return *before.contents == *now.contents;
    return !before.contents && !now.contents && before.unreadable.empty() && now.unreadable.empty() &&
           before.identity == now.identity;
}

}  // namespace kestrune::platform
