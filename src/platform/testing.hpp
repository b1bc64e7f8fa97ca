// SPDX-License-Identifier: MIT
// For tests only, and never part of the game that players run: the save's system calls made to
// fail as a disk or a file system would, and the letters of temporary names fixed in advance.
// Linked by the test programs and by the test build of the game, kestrune_with_faults, which
// plans its failures from the environment.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kestrune::platform::testing {

// The calls that can be made to fail: those of the save's files, of the folder locks (bind is
// the lock's socket) and of standard input and output.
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

// Makes the next `times` calls of `call` on a file whose name matches `name` fail with `error`.
// `name` is a shell pattern matched against the last part of the path ("Kestrune.sav.tmp-*");
// for a call on an open file, against the path it was opened by ("." names the working folder,
// "<stdin>" and "<stdout>" the standard streams, "<socket>" the lock's socket). A rename or a
// link is matched by the name it starts from; `rename` takes a rename of any kind (plain,
// exclusive or a swap), `rename_exclusive` and `exchange` only their own. An `error` of 0 makes a
// read or a write take no bytes and return 0, as at the end of a file or on a device that
// takes nothing.
void fail(Call call, const std::string& name, int error, int times = 1);

// Runs `step` right before the next `times` calls of `call` on a name that matches `name` (as
// for fail), as another program would act at that instant; before any failure planned for it.
void before(Call call, const std::string& name, std::function<void()> step, int times = 1);

// True when this build has Linux's extras (renameat2, O_PATH, abstract sockets...); the tests of
// what only they do skip without them.
bool linux_extras();

// The letters of the next temporary names, in order; random letters again after them.
void script_temporary_letters(std::vector<std::string> letters);

// The real system again: no failure or step planned, no letters scripted.
void reset();

// Plans what the environment asks, for the test build of the game:
//   KESTRUNE_FAULTS="call:name:ERRNO[:times],..."  for example "fsync:Kestrune.sav.tmp-*:EIO"
//   KESTRUNE_TEMPORARY_LETTERS="letters,letters,..."
// A malformed plan ends the program with a message, so that a test cannot pass by planning
// nothing.
void plan_from_environment();

}  // namespace kestrune::platform::testing
