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
// reason the system would give (strerror of `failed_step_error`).
enum class SaveStep { read, create_temporary, write, flush, keep_copy, replace };
inline constexpr int failed_step_error = 5;  // EIO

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

    // Makes the next attempt of `step` fail.
    virtual void fail(SaveStep step) = 0;
};

// The stores this build has: the system's, and the one in memory.
std::unique_ptr<StoreUnderTest> system_store_under_test();
std::unique_ptr<StoreUnderTest> memory_store_under_test();

}  // namespace kestrune::testing
