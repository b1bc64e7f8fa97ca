// SPDX-License-Identifier: MIT
// The Windows store, for the contract tests run under wine: its save in a scratch folder, and each
// step made to fail through the table of Windows calls.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/save_store.hpp"
#include "platform/testing/planted_failures.hpp"
#include "platform/windows/windows_files.hpp"
#include "store_under_test.hpp"

namespace kestrune::testing {

namespace {

namespace fs = std::filesystem;

// The error every planted failure gives: an I/O error, as on the other systems.
constexpr int planted_error = ERROR_IO_DEVICE;

// A fresh folder under the temporary folder, removed with the object.
fs::path new_scratch_folder() {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = fs::temp_directory_path() / ("kestrune-contract-" + std::to_string(entropy()));
        if (fs::create_directory(path)) return path;
    }
    throw std::runtime_error("cannot create a scratch folder");
}

class WindowsStoreUnderTest final : public StoreUnderTest {
public:
    WindowsStoreUnderTest()
        : folder_(new_scratch_folder()),
          save_{folder_.string(), (folder_ / "Kestrune.sav").string(), "Kestrune.sav", ".bad"} {}
    ~WindowsStoreUnderTest() override {
        platform::testing::reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    WindowsStoreUnderTest(const WindowsStoreUnderTest&) = delete;
    WindowsStoreUnderTest& operator=(const WindowsStoreUnderTest&) = delete;

    platform::SaveStore& store() override { return platform::system_store(); }
    const platform::SaveLocation& save() const override { return save_; }

    void put(const std::string& name, const std::string& bytes) override {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    void put_folder(const std::string& name) override { fs::create_directory(folder_ / name); }
    void remove(const std::string& name) override { fs::remove(folder_ / name); }
    std::optional<std::string> get(const std::string& name) const override {
        std::ifstream file(folder_ / name, std::ios::binary);
        if (!file || fs::is_directory(folder_ / name)) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> names() const override {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string failure_reason() const override { return platform::detail::windows_reason(planted_error); }

    // ReplaceFileW keeps the copy as it replaces, so that no step of its own can fail.
    bool fail(SaveStep step) override {
        using platform::testing::Call;
        using platform::testing::fail;
        const std::string temporary = "Kestrune.sav.tmp-*";
        switch (step) {
            case SaveStep::read:
                fail(Call::create_file, "Kestrune.sav", planted_error);
                return true;
            case SaveStep::create_temporary:
                fail(Call::create_file, temporary, planted_error);
                return true;
            case SaveStep::write:
                fail(Call::write_file, temporary, planted_error);
                return true;
            case SaveStep::flush:
                fail(Call::flush_file_buffers, temporary, planted_error);
                return true;
            case SaveStep::keep_copy:
                return false;
            case SaveStep::replace:
                fail(Call::replace_file, "Kestrune.sav", planted_error);
                return true;
        }
        return false;
    }

    // The old file leaves its name only for a copy's name, within ReplaceFileW.
    bool displaced_files_may_be_left() const override { return false; }

private:
    fs::path folder_;
    const platform::SaveLocation save_;
};

}  // namespace

std::unique_ptr<StoreUnderTest> system_store_under_test() { return std::make_unique<WindowsStoreUnderTest>(); }

}  // namespace kestrune::testing
