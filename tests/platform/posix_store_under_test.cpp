// SPDX-License-Identifier: MIT
// The POSIX store, for the contract tests: its save in a scratch folder, and each step made to
// fail through the table of system calls.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/save_store.hpp"
#include "platform/testing/planted_failures.hpp"
#include "store_under_test.hpp"
#include "support/run_binary.hpp"

namespace kestrune::testing {

namespace {

// Serves the contract tests through the system store in a new scratch folder for each instance.
class PosixStoreUnderTest final : public StoreUnderTest {
public:
    // folder_ is declared before save_, so it exists when the save's paths are built from it.
    PosixStoreUnderTest()
        : save_{folder_.path().string(), (folder_.path() / "Kestrune.sav").string(), "Kestrune.sav", ".bad"} {}
    // Clears the planted failures so that none reaches the next test or the next instance made by
    // fresh().
    ~PosixStoreUnderTest() override { platform::testing::reset(); }
    // Copying is ruled out, so no two instances reset the planted failures or stand for the same
    // scratch folder.
    PosixStoreUnderTest(const PosixStoreUnderTest&) = delete;
    PosixStoreUnderTest& operator=(const PosixStoreUnderTest&) = delete;

    platform::SaveStore& store() override { return platform::system_store(); }
    const platform::SaveLocation& save() const override { return save_; }

    void put(const std::string& name, const std::string& bytes) override { folder_.write(name, bytes); }
    void put_folder(const std::string& name) override { std::filesystem::create_directory(folder_.path() / name); }
    void remove(const std::string& name) override { std::filesystem::remove(folder_.path() / name); }
    std::optional<std::string> get(const std::string& name) const override {
        // A folder has no bytes to give, as in the memory store; the test of a folder at the
        // save's name expects nothing here.
        if (std::filesystem::is_directory(folder_.path() / name)) return std::nullopt;
        return folder_.read(name);
    }
    std::vector<std::string> names() const override {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            names.push_back(entry.path().filename().string());
        // Sorted because directory order is unspecified, and the tests compare against sorted
        // lists of names.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string failure_reason() const override { return std::strerror(EIO); }

    // Plants failures on the system calls that each step reaches, naming files by shell patterns;
    // "Kestrune.sav.tmp-*" catches any temporary, whatever follows "tmp-".
    bool fail(SaveStep step) override {
        using platform::testing::Call;
        using platform::testing::fail;
        const std::string temporary = "Kestrune.sav.tmp-*";
        switch (step) {
            // Only the open of the save itself fails, so the file is found but unread.
            case SaveStep::read:
                fail(Call::open, "Kestrune.sav", EIO);
                break;
            case SaveStep::create_temporary:
                fail(Call::open, temporary, EIO);
                break;
            case SaveStep::write:
                fail(Call::write, temporary, EIO);
                break;
            case SaveStep::flush:
                fail(Call::fsync, temporary, EIO);
                break;
            // "Kestrune.sav.bad*" also catches numbered copies such as "Kestrune.sav.bad.2".
            case SaveStep::keep_copy:
                // Neither a hard link, nor a rename, nor a new file for its bytes can keep the copy.
                fail(Call::link, "Kestrune.sav", EPERM);
                fail(Call::rename_exclusive, "Kestrune.sav", EINVAL);
                fail(Call::open, "Kestrune.sav.bad*", EIO);
                break;
            case SaveStep::replace:
                // The rename of the temporary onto the save's name fails, leaving the old file in
                // place.
                fail(Call::rename, temporary, EIO);
                break;
        }
        return true;
    }

private:
    ScratchDirectory folder_;
    const platform::SaveLocation save_;
};

}  // namespace

// Made afresh for each test through the contract's "System" kind.
std::unique_ptr<StoreUnderTest> system_store_under_test() { return std::make_unique<PosixStoreUnderTest>(); }

}  // namespace kestrune::testing
