// SPDX-License-Identifier: MIT
// The save's files through POSIX calls: reading the save without blocking, its durable
// replacement with a fresh temporary file swapped into its place, copies that never replace one
// another, and the leftovers of an interrupted save. The terminal systems' store and the
// browser's share it; each says how its files are made to last, how it locks and what it advises.
// Included only by the platform files.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/posix/posix_files.hpp"
#include "platform/save_store.hpp"

namespace kestrune::platform::detail {

// A step of a replacement that failed: what it was doing, the system's error, and whether the
// old file still holds its bytes.
struct StepFailure {
    const char* what;
    int error;
    bool old_file_unchanged = true;
};

class PosixFileStore : public SaveStore {
public:
    SmallFile read(const SaveLocation& save, std::size_t limit) override;
    ReplacementReport replace(const SaveLocation& save, const Replacement& replacement) override;
    void remove_leftovers(const SaveLocation& save) override;

protected:
    // Makes the bytes written to `fd` last; false with errno set when that failed.
    virtual bool flush_file(int fd) = 0;
    // Makes the renames just done in the folder at `at` last, once the new file is in place: a
    // failure in `result` when the replacement may not count as done (the folder is then as it
    // was before), or only a warning.
    virtual void make_folder_durable(const Location& at, ReplacementReport& result) = 0;

private:
    std::optional<StepFailure> write_temporary(const Location& at, const std::optional<struct stat>& old,
                                               const std::string& contents, std::string& temporary,
                                               ReplacementReport& result);
    std::optional<StepFailure> take_name_keeping_displaced(const Location& at, const std::string& temporary,
                                                           const Replacement& replacement, ReplacementReport& result);
    std::optional<StepFailure> swap_in(const Location& at, const std::string& temporary, SmallFile expected,
                                       const Replacement& replacement, ReplacementReport& result);
    std::optional<StepFailure> keep_displaced_if_unexpected(const Location& at, const std::string& temporary,
                                                            const SmallFile& expected, const Replacement& replacement,
                                                            ReplacementReport& result);
    void settle_leftovers(const Location& at, const std::string& copy_suffix, bool older_name);
};

}  // namespace kestrune::platform::detail
