// SPDX-License-Identifier: MIT
// The store of a system that has no store code of its own: the store in memory, which begins empty
// and forgets the save when the game ends.
#include "platform/memory_store.hpp"

namespace kestrune::platform {

SaveStore& system_store() {
    static MemoryStore store;
    return store;
}

}  // namespace kestrune::platform
