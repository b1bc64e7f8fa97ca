// SPDX-License-Identifier: MIT
// A save store that needs no system: its files are strings in memory, which a test or a replay
// puts there and looks at, and any step of a save can be made to fail. It keeps every promise a
// system's store keeps (the same contract tests run against both).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/english.hpp"
#include "platform/save_store.hpp"

namespace kestrune::platform {

class MemoryStore final : public SaveStore {
public:
    // The steps that can be made to fail, each with a reason in the system's words.
    enum class Step { lock, read, create_temporary, write, flush, keep_copy, replace, make_durable };

    // Puts a file at `path`, as another program would write it.
    void put(const std::string& path, std::string bytes);
    // Puts a folder at `path`.
    void put_folder(const std::string& path);
    // The bytes of the file at `path`, if a file is there.
    std::optional<std::string> get(const std::string& path) const;
    void remove(const std::string& path);
    // Every path that holds a file or a folder, in order.
    std::vector<std::string> paths() const;

    // Makes the next `times` attempts of `step` fail for `reason`.
    void fail(Step step, std::string reason, int times = 1);
    // What failed_save_advice says.
    void set_advice(std::string advice);

    SaveLocks lock(const SaveLocation& save) override;
    void unlock() override;
    void remove_leftovers(const SaveLocation& save) override;
    SmallFile read(const SaveLocation& save, std::size_t limit) override;
    ReplacementReport replace(const SaveLocation& save, const Replacement& replacement) override;
    std::string failed_save_advice() const override { return advice_; }

private:
    struct Entry {
        bool folder = false;
        std::string bytes;
        std::uint64_t number = 0;  // which write made it: a file's identity
    };
    struct PlannedFailure {
        Step step;
        std::string reason;
        int times;
    };

    std::optional<std::string> failing(Step step);
    SmallFile read_small_file(const std::string& path, std::size_t limit);
    std::string free_copy_path(const std::string& path, const std::string& suffix) const;

    std::map<std::string, Entry> entries_;
    std::vector<PlannedFailure> planned_;
    std::uint64_t writes_ = 0;
    bool locked_ = false;
    std::string advice_ = english("Your character is still in play: choose 7 again.\n");
};

}  // namespace kestrune::platform
