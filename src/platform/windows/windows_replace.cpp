// SPDX-License-Identifier: MIT
// Replacing the save through the table of Windows calls: the new file, then ReplaceFileW with a
// fresh backup name, and what each of its results leaves put right.
#include "platform/windows/windows_replace.hpp"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/english.hpp"
#include "platform/file_names.hpp"
#include "platform/windows/windows_calls.hpp"
#include "platform/windows/windows_files.hpp"
#include "platform/windows/windows_text.hpp"

namespace kestrune::platform::detail {

namespace {

// A step that failed: what it was doing and the system's error.
struct StepFailure {
    const char* what;
    DWORD error;
};

ReplacementReport failed(const char* what, DWORD error, bool old_file_unchanged) {
    ReplacementReport result;
    result.failure = ReplaceFailure{windows_failure(what, error), old_file_unchanged};
    return result;
}

void delete_file(const std::string& path) { windows_calls.delete_file(wide(path).c_str()); }

// Moves the file at `from` to `to`, where nothing may be: it never replaces anything, and returns
// once the move is on the disk.
bool move_to_free_name(const std::string& from, const std::string& to) {
    return windows_calls.move_file(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

// Creates a new file under a fresh name beside `target`, here and now: CREATE_NEW never opens a
// file or link planted under any name.
HANDLE create_temporary(const std::string& target, std::string& temporary) {
    const FilePlace place = split_path(target);
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temporary = place.folder + temporary_name_for(place.name);
        file = windows_calls.create_file(wide(temporary).c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return file;
}

// Writes all of `contents`; false with the last error set when a write failed.
bool write_all(HANDLE file, const std::string& contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size() - written, 1u << 30));
        DWORD n = 0;
        if (windows_calls.write_file(file, contents.data() + written, chunk, &n) == 0) return false;
        // A write that takes nothing sets no error of its own.
        if (n == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        written += n;
    }
    return true;
}

// The new file, written, flushed and closed under a fresh name beside `target`; on failure it is
// gone again.
std::optional<StepFailure> write_temporary(const std::string& target, const std::string& contents,
                                           std::string& temporary) {
    HANDLE file = create_temporary(target, temporary);
    if (file == INVALID_HANDLE_VALUE) return StepFailure{english("cannot create a temporary file"), GetLastError()};
    const auto abandon = [&](const char* what, bool still_open) {
        const DWORD error = GetLastError();
        if (still_open) windows_calls.close_handle(file);
        delete_file(temporary);
        return StepFailure{what, error};
    };
    if (!write_all(file, contents)) return abandon(english("cannot write"), true);
    if (windows_calls.flush_file_buffers(file) == 0) return abandon(english("cannot flush to disk"), true);
    if (windows_calls.close_handle(file) == 0) return abandon(english("cannot close"), false);
    return std::nullopt;
}

// The first copy name beside `target` where nothing is.
std::optional<std::string> free_copy_name(const std::string& target, const std::string& suffix) {
    const FilePlace place = split_path(target);
    for (int number = 1; number <= 10000; ++number) {
        std::string copy = place.folder + copy_name_for(place.name, suffix, number);
        if (GetFileAttributesW(wide(copy).c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
            return copy;
    }
    return std::nullopt;
}

// The old file, displaced to `backup` by the new one, stays there as a copy when it is not what
// the game last saw (another program wrote it) or when what the game saw is to be kept; otherwise
// it goes.
ReplacementReport settle_displaced(const std::string& backup, const Replacement& replacement) {
    ReplacementReport result;
    const bool changed = !unchanged_since_seen(replacement.last_seen, read_small_file(backup, replacement.limit));
    if (!changed && !replacement.keep_last_seen) {
        delete_file(backup);
        return result;
    }
    result.kept_as = backup;
    result.changed_by_another = changed;
    return result;
}

// After ReplaceFileW failed with `error`: where the old file kept its name (1175, 1176 with a
// backup name, or a failure before anything moved), the new one goes. Where it left for the backup
// name (1177), it goes back, or else the new one takes the free name; the last copy of either is
// never deleted.
ReplacementReport put_right(const std::string& target, const std::string& temporary, const std::string& backup,
                            const Replacement& replacement, DWORD error) {
    const char* what = english("cannot replace the old file");
    if (what_is_at(target) != Found::nothing || move_to_free_name(backup, target)) {
        delete_file(temporary);
        return failed(what, error, true);
    }
    if (move_to_free_name(temporary, target)) return settle_displaced(backup, replacement);
    return failed(what, error, false);
}

// The new file takes the place of the old one, which ReplaceFileW moves to the first free copy name.
ReplacementReport replace_old_file(const std::string& target, const std::string& temporary,
                                   const Replacement& replacement) {
    const std::optional<std::string> backup = free_copy_name(target, replacement.copy_suffix);
    if (!backup) {
        delete_file(temporary);
        return failed(english("cannot keep a copy of the old file"), ERROR_ALREADY_EXISTS, true);
    }
    if (windows_calls.replace_file(full_path(target).c_str(), full_path(temporary).c_str(), full_path(*backup).c_str(),
                                   REPLACEFILE_IGNORE_MERGE_ERRORS) != 0)
        return settle_displaced(*backup, replacement);
    return put_right(target, temporary, *backup, replacement, GetLastError());
}

// Where no file is, the new one takes the name. A folder in the way is never moved: the save
// fails on it as a replacement of a folder does on Windows, for want of access.
ReplacementReport move_into_place(const std::string& target, const std::string& temporary, Found found) {
    if (found == Found::nothing && move_to_free_name(temporary, target)) return {};
    const DWORD error = found == Found::folder ? ERROR_ACCESS_DENIED : GetLastError();
    delete_file(temporary);
    return failed(english("cannot replace the old file"), error, false);
}

}  // namespace

ReplacementReport replace_file(const std::string& path, const Replacement& replacement) {
    const std::string target = target_of(path);
    const Found found = what_is_at(target);
    std::string temporary;
    if (const auto step = write_temporary(target, replacement.contents, temporary))
        return failed(step->what, step->error, found == Found::file);
    if (found == Found::file) return replace_old_file(target, temporary, replacement);
    return move_into_place(target, temporary, found);
}

}  // namespace kestrune::platform::detail
