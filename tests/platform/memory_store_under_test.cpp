// SPDX-License-Identifier: MIT
// The store in memory, for the contract tests: its save in a folder of its own name.
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/no_system/memory_store.hpp"
#include "store_under_test.hpp"

namespace kestrune::testing {

namespace {

// Serves the contract tests through a MemoryStore, where each test name maps to a path under
// "/games/" so that the store and save_ agree on where the save lives.
class MemoryStoreUnderTest final : public StoreUnderTest {
public:
    platform::SaveStore& store() override { return store_; }
    const platform::SaveLocation& save() const override { return save_; }

    void put(const std::string& name, const std::string& bytes) override { store_.put(path_of(name), bytes); }
    void put_folder(const std::string& name) override { store_.put_folder(path_of(name)); }
    void remove(const std::string& name) override { store_.remove(path_of(name)); }
    std::optional<std::string> get(const std::string& name) const override { return store_.get(path_of(name)); }
    std::vector<std::string> names() const override {
        std::vector<std::string> names;
        // Strips the "/games/" prefix back off, e.g. "/games/Kestrune.sav" gives "Kestrune.sav";
        // this holds because every path enters store_ through path_of.
        for (const std::string& path : store_.paths()) names.push_back(path.substr(folder.size()));
        return names;
    }

    // The same text that fail() plants, so the tests can compare a failure's reason against it.
    std::string failure_reason() const override { return std::strerror(EIO); }

    bool fail(SaveStep step) override {
        using Step = platform::MemoryStore::Step;
        // Indexed by the step's integer value, so this list must follow SaveStep's declared order
        // from zero.
        static constexpr Step steps[] = {Step::read,  Step::create_temporary, Step::write,
                                         Step::flush, Step::keep_copy,        Step::replace};
        store_.fail(steps[static_cast<int>(step)], failure_reason());
        // Every step can be made to fail here; the contract skips a case only on false.
        return true;
    }

private:
    static constexpr std::string_view folder = "/games/";
    static std::string path_of(const std::string& name) { return std::string(folder) + name; }
    platform::MemoryStore store_;
    // The folder is "/games" without the slash, since the tests compare a copy's parent path
    // against it.
    const platform::SaveLocation save_{"/games", "/games/Kestrune.sav", "Kestrune.sav", ".bad"};
};

}  // namespace

std::unique_ptr<StoreUnderTest> memory_store_under_test() { return std::make_unique<MemoryStoreUnderTest>(); }

}  // namespace kestrune::testing
