// SPDX-License-Identifier: MIT
// How the contract tests reach a store: the files beside its save, and a way to make each step of
// a save fail. Each store the build has comes with one of these.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/save_store.hpp"

namespace kestrune::testing {

// The steps of a save that a test can make fail; each store fails them its own way, with the
// reason its system would give for an I/O error (failure_reason()).
enum class SaveStep { read, create_temporary, write, flush, keep_copy, replace };

class StoreUnderTest {
public:
    virtual ~StoreUnderTest() = default;

    virtual platform::SaveStore& store() = 0;
    // The save, in a folder of its own where nothing else is.
    virtual const platform::SaveLocation& save() const = 0;

    // The files of the save's folder, by name: written as another program would write them,
    // read back, and listed (sorted).
    virtual void put(const std::string& name, const std::string& bytes) = 0;
    virtual void put_folder(const std::string& name) = 0;
    virtual void remove(const std::string& name) = 0;
    virtual std::optional<std::string> get(const std::string& name) const = 0;
    virtual std::vector<std::string> names() const = 0;

    // Makes the next attempt of `step` fail, and says so; false for a step the store does not
    // take on its own (Windows keeps the copy within its replacement).
    virtual bool fail(SaveStep step) = 0;
    // The system's words for the failure that fail() plants.
    virtual std::string failure_reason() const = 0;

    // True where a save swaps the new file in, so that a game killed at that instant leaves the
    // old file under a temporary name; elsewhere a leftover temporary is only an unfinished save.
    virtual bool displaced_files_may_be_left() const { return true; }
};

// The stores this build has: the system's, and the one in memory.
std::unique_ptr<StoreUnderTest> system_store_under_test();
std::unique_ptr<StoreUnderTest> memory_store_under_test();

}  // namespace kestrune::testing
