// SPDX-License-Identifier: MIT
// The store of a system that has no store code of its own: the store in memory, which begins empty
// and forgets the save when the game ends.
#include "platform/no_system/memory_store.hpp"

namespace kestrune::platform {

SaveStore& system_store() {
    static MemoryStore store;
    return store;
}

}  // namespace kestrune::platform
