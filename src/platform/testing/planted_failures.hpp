// SPDX-License-Identifier: MIT
// For tests only, and never part of the game that players run: the save's system calls made to
// fail as a disk or a file system would, and the letters of temporary names fixed in advance.
// Linked by the test programs and by the test build of the game, kestrune_with_faults, which
// plans its failures from the environment. Each system's store has its own calls.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kestrune::platform::testing {

// The calls that can be made to fail. On POSIX: those of the save's files, of the folder locks
// (bind is the lock's socket) and of standard input and output. On Windows: those of the save's
// files and of the lock file, by the names of the wide-character functions.
#ifdef _WIN32
// create_file_for_writing is an open for writing of a file that is there, which a read-only file
// refuses ("CreateFileW(GENERIC_WRITE)" in KESTRUNE_FAULTS).
enum class Call {
    create_file,
    create_file_for_writing,
    read_file,
    write_file,
    flush_file_buffers,
    close_handle,
    replace_file,
    move_file,
    delete_file
};
#else
enum class Call {
    open,
    read,
    write,
    fsync,
    close,
    fchown,
    rename,
    rename_exclusive,
    exchange,
    link,
    unlink,
    flock,
    bind,
    get_attribute,
    set_attribute
};
#endif

// Makes the next `times` calls of `call` on a file whose name matches `name` fail with `error`, an
// errno value on POSIX and a Windows error code on Windows. `name` is a pattern ("*" any run of
// characters, "?" any one: name_pattern.hpp) matched against the last part of the path
// ("Kestrune.sav.tmp-*"); for a call on an open file, against the path it was opened by ("."
// names the working folder, "<stdin>" and "<stdout>" the standard streams, "<socket>" the lock's
// socket). A rename, a move or a link is matched by the name it starts from, ReplaceFileW by the
// file it replaces, and fails as its documentation says each error leaves the files. On POSIX,
// `rename` takes a rename of any kind (plain, exclusive or a swap), `rename_exclusive` and
// `exchange` only their own, and `set_attribute` also the copy of an access control list that
// the system keeps apart from the attributes, matched by the file that receives it. An `error` of 0 makes a POSIX read
// or write take no bytes and return 0, as at the end of a file or on a device that takes nothing.
void fail(Call call, const std::string& name, int error, int times = 1);

// Makes the next `times` writes on POSIX to a file whose name matches `name` (as for fail) take
// at most `bytes` bytes, as a pipe, a signal or a nearly full disk may: a partial write, which
// the caller must go on from where it stopped.
void shorten(Call call, const std::string& name, std::size_t bytes, int times = 1);

// Runs `step` right before the next `times` calls of `call` on a name that matches `name` (as
// for fail), as another program would act at that instant; before any failure planned for it.
void before(Call call, const std::string& name, std::function<void()> step, int times = 1);

// True when this build has Linux's extras (renameat2, O_PATH, abstract sockets...); the tests of
// what only they do skip without them. Always false on Windows.
bool linux_extras();

// The file that holds a folder's lock where this build keeps one there, which stays after the
// game (Kestrune.lock, without Linux's extras); empty where no lock leaves a file.
std::string folder_lock_file();

// The letters of the next temporary names, in order; random letters again after them.
void script_temporary_letters(std::vector<std::string> letters);

// The real system again: no failure or step planned, no letters scripted.
void reset();

// Plans what the environment asks, for the test build of the game:
//   KESTRUNE_FAULTS="call:name:ERROR[:times],..."  with the system's names of calls and errors,
//     for example "fsync:Kestrune.sav.tmp-*:EIO" on POSIX and
//     "ReplaceFileW:Kestrune.sav:ERROR_UNABLE_TO_MOVE_REPLACEMENT_2" on Windows
//   KESTRUNE_TEMPORARY_LETTERS="letters,letters,..."
//   KESTRUNE_POWER_CUT_AT_EXIT (Windows, any value): when the game ends, the power goes, and
//     every MoveFileExW made without MOVEFILE_WRITE_THROUGH is undone, as it may not have
//     reached the disk
// A malformed plan ends the program with a message, so that a test cannot pass by planning
// nothing.
void plan_from_environment();

}  // namespace kestrune::platform::testing
