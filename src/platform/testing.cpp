// SPDX-License-Identifier: MIT
// The test seams of the platform layer: planned failures wrap the table of system calls, and
// scripted letters stand in for random ones in temporary names.
#include "platform/testing.hpp"

#include <fnmatch.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "platform/file_names.hpp"
#include "platform/system_calls.hpp"
#include "platform/system_extras.hpp"

namespace kestrune::platform::testing {

namespace {

using detail::system_calls;

// One planned failure: a call of kind `call` whose path's last part matches the shell pattern
// `name` fails with `error`, once per remaining count; a count of 0 never fires again, and a
// negative count never reaches 0, so it takes every matching call.
struct Failure {
    Call call;
    std::string name;
    int error;
    int times;
};

// A planned action, run just before each of the next `times` calls of kind `call` whose path
// matches `name`, whether or not that call then fails.
struct Step {
    Call call;
    std::string name;
    std::function<void()> run;
    int times;
};

// What the seams hold. Made on first use: the test build of the game plans its failures while
// the program's globals are still being made, in an order that C++ leaves open.
struct Seams {
    // Searched in order by fails, so when two plans match the same call, the one planned first is
    // spent first.
    std::vector<Failure> planned;
    std::vector<Step> steps;
    std::deque<std::string> scripted_letters;
    std::map<int, std::string> open_paths;  // the path each open descriptor was opened by
    detail::SystemCalls real{};             // the system's calls, kept while the wrappers stand in
    bool wrapped = false;
};

Seams& seams() {
    static Seams held;
    return held;
}

// The last part of a path, a folder's too ("saves/" is "saves").
std::string last_part(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool matches(const std::string& pattern, const std::string& path) {
    // The pattern meets only the last part, so "save*" matches "saves/game.sav"'s "game.sav" but
    // nothing in the folder names above it; flags 0 let "*" match a dot at the start.
    return fnmatch(pattern.c_str(), last_part(path).c_str(), 0) == 0;
}

// Runs the steps planned before this call, then tells whether a planned failure takes it: true,
// with errno set.
bool fails(Call call, const std::string& path) {
    // Every matching step runs and spends one count, not only the first, and steps run before any
    // failure is chosen, so a step also runs for the call a failure then takes.
    for (Step& step : seams().steps) {
        if (step.call != call || step.times == 0 || !matches(step.name, path)) continue;
        --step.times;
        step.run();
    }
    // Only the first matching failure with a count left is spent; later matches wait for later
    // calls.
    for (Failure& failure : seams().planned) {
        if (failure.call != call || failure.times == 0) continue;
        if (!matches(failure.name, path)) continue;
        --failure.times;
        errno = failure.error;
        return true;
    }
    return false;
}

std::string path_of(int fd) {
    // Standard input and output are named so that plans can reach them though open_call never saw
    // them; any other descriptor open_call did not record has the empty path.
    if (fd == 0) return "<stdin>";
    if (fd == 1) return "<stdout>";
    const auto found = seams().open_paths.find(fd);
    return found == seams().open_paths.end() ? std::string() : found->second;
}

int open_call(int folder, const char* name, int flags, mode_t mode) {
    if (fails(Call::open, name)) return -1;
    const int fd = seams().real.open(folder, name, flags, mode);
    // The name is recorded as given, relative to its folder, which is what the patterns match
    // against; a reused descriptor number overwrites the old entry.
    if (fd >= 0) seams().open_paths[fd] = name;
    return fd;
}
// A planned error of 0 is a call that moves no bytes.
ssize_t read_call(int fd, void* buffer, std::size_t size) {
    // fails sets errno to the planned error, so a planned error of 0 reads as end of file here and
    // as a write of no bytes below.
    if (fails(Call::read, path_of(fd))) return errno == 0 ? 0 : -1;
    return seams().real.read(fd, buffer, size);
}
ssize_t write_call(int fd, const void* buffer, std::size_t size) {
    if (fails(Call::write, path_of(fd))) return errno == 0 ? 0 : -1;
    return seams().real.write(fd, buffer, size);
}
int fsync_call(int fd) { return fails(Call::fsync, path_of(fd)) ? -1 : seams().real.fsync(fd); }
// A close that fails still closes, as on Linux: the descriptor is gone either way.
int close_call(int fd) {
    // errno is saved before the real close, which may set it, so the planned error is what the
    // caller sees.
    const bool failing = fails(Call::close, path_of(fd));
    const int error = errno;
    // Dropped before the real close so that a number the system hands out again does not carry
    // this file's path.
    seams().open_paths.erase(fd);
    const int result = seams().real.close(fd);
    if (!failing) return result;
    errno = error;
    return -1;
}
// A failure planned for `rename` takes a rename of any kind: plain, exclusive, or a swap.
int rename_call(int from_folder, const char* from, int to_folder, const char* to) {
    return fails(Call::rename, from) ? -1 : seams().real.rename(from_folder, from, to_folder, to);
}
int rename_exclusive_call(int from_folder, const char* from, int to_folder, const char* to) {
    // Short-circuit: when an exclusive-rename failure takes the call, steps planned for plain
    // rename do not run for it; otherwise they run as for any rename.
    if (fails(Call::rename_exclusive, from) || fails(Call::rename, from)) return -1;
    return seams().real.rename_exclusive(from_folder, from, to_folder, to);
}
int exchange_call(int from_folder, const char* from, int to_folder, const char* to) {
    if (fails(Call::exchange, from) || fails(Call::rename, from)) return -1;
    return seams().real.exchange(from_folder, from, to_folder, to);
}
int fchown_call(int fd, uid_t owner, gid_t group) {
    return fails(Call::fchown, path_of(fd)) ? -1 : seams().real.fchown(fd, owner, group);
}
int link_call(int from_folder, const char* from, int to_folder, const char* to) {
    return fails(Call::link, from) ? -1 : seams().real.link(from_folder, from, to_folder, to);
}
int unlink_call(int folder, const char* name) {
    return fails(Call::unlink, name) ? -1 : seams().real.unlink(folder, name);
}
int flock_call(int fd, int operation) {
    return fails(Call::flock, path_of(fd)) ? -1 : seams().real.flock(fd, operation);
}
int bind_call(int fd, const char* name) {
    // A socket has no recorded path, so a plan reaches bind only through a pattern that matches
    // "<socket>", such as "*".
    return fails(Call::bind, "<socket>") ? -1 : seams().real.bind_abstract(fd, name);
}
ssize_t get_attribute_call(int fd, const char* name, void* value, std::size_t size) {
    return fails(Call::get_attribute, path_of(fd)) ? -1 : seams().real.get_attribute(fd, name, value, size);
}
int set_attribute_call(int fd, const char* name, const void* value, std::size_t size) {
    return fails(Call::set_attribute, path_of(fd)) ? -1 : seams().real.set_attribute(fd, name, value, size);
}

std::string scripted_or_random(std::size_t count) {
    std::deque<std::string>& scripted = seams().scripted_letters;
    // Each scripted string is used whole, whatever `count` asks for: with letters "AAAA,BBBB" the
    // first two temporary names end in AAAA and BBBB, and later ones are random again. A string
    // that is not 12 letters and digits long makes a name that remove_leftover_temporaries will
    // not recognise as a leftover.
    if (scripted.empty()) return detail::random_letters(count);
    std::string letters = std::move(scripted.front());
    scripted.pop_front();
    return letters;
}

// Puts the wrappers in the table, once; with nothing planned they call the real system.
void wrap() {
    Seams& held = seams();
    if (held.wrapped) return;
    held.wrapped = true;
    // The real table is copied before it is overwritten, so each wrapper calls through `real` and
    // never through itself; the entries passed through unwrapped cannot be planned to fail.
    held.real = system_calls;
    system_calls = {open_call,
                    held.real.open_path_folder,
                    read_call,
                    write_call,
                    fsync_call,
                    close_call,
                    fchown_call,
                    rename_call,
                    rename_exclusive_call,
                    exchange_call,
                    link_call,
                    unlink_call,
                    flock_call,
                    bind_call,
                    held.real.peer_user,
                    held.real.flock_holder,
                    held.real.list_attributes,
                    get_attribute_call,
                    set_attribute_call};
    detail::temporary_letters = scripted_or_random;
}

[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "kestrune_with_faults: %s\n", why.c_str());
    // Exit status 3, so a test harness can tell an unreadable fault plan from the game's own
    // ending.
    std::exit(3);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    // getline keeps empty parts between separators ("a,,b" gives "a", "", "b") but yields none
    // after a trailing separator, and none at all for empty text.
    for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
    return parts;
}

}  // namespace

void fail(Call call, const std::string& name, int error, int times) {
    // Wrapping first means a plan made before any file call still takes effect: the table is
    // swapped the first time anything is planned.
    wrap();
    seams().planned.push_back({call, name, error, times});
}

void before(Call call, const std::string& name, std::function<void()> step, int times) {
    wrap();
    seams().steps.push_back({call, name, std::move(step), times});
}

bool linux_extras() { return detail::extras::linux_extras; }

void script_temporary_letters(std::vector<std::string> letters) {
    wrap();
    seams().scripted_letters.assign(std::make_move_iterator(letters.begin()), std::make_move_iterator(letters.end()));
}

void reset() {
    // The wrappers stay in the table and open_paths is kept, so after a reset calls still pass
    // through the wrappers, now with nothing planned, to the real system.
    seams().planned.clear();
    seams().steps.clear();
    seams().scripted_letters.clear();
}

void plan_from_environment() {
    static const std::map<std::string, Call> calls = {{"open", Call::open},
                                                      {"read", Call::read},
                                                      {"write", Call::write},
                                                      {"fsync", Call::fsync},
                                                      {"close", Call::close},
                                                      {"fchown", Call::fchown},
                                                      {"rename", Call::rename},
                                                      {"rename_exclusive", Call::rename_exclusive},
                                                      {"exchange", Call::exchange},
                                                      {"link", Call::link},
                                                      {"unlink", Call::unlink},
                                                      {"flock", Call::flock},
                                                      {"get_attribute", Call::get_attribute}};
    static const std::map<std::string, int> errors = {{"EIO", EIO},       {"ENOSPC", ENOSPC},
                                                      {"EPERM", EPERM},   {"EACCES", EACCES},
                                                      {"EEXIST", EEXIST}, {"ENOLCK", ENOLCK},
                                                      {"EMFILE", EMFILE}, {"EFBIG", EFBIG},
                                                      {"EROFS", EROFS},   {"EXDEV", EXDEV},
                                                      {"ENOENT", ENOENT}, {"EINTR", EINTR},
                                                      {"EAGAIN", EAGAIN}, {"ENAMETOOLONG", ENAMETOOLONG},
                                                      {"EINVAL", EINVAL}, {"ENOTSUP", ENOTSUP}};
    // Each fault is "call:pattern:ERROR" with an optional count: "write:save*:ENOSPC:2" fails the
    // next two writes to files whose last part matches save*, and without a count the fault fires
    // once. A pattern cannot hold ':' or ','.
    if (const char* faults = std::getenv("KESTRUNE_FAULTS")) {
        for (const std::string& fault : split(faults, ',')) {
            const std::vector<std::string> parts = split(fault, ':');
            const bool counted =
                parts.size() == 4 && !parts[3].empty() && parts[3].find_first_not_of("0123456789") == std::string::npos;
            // bind and set_attribute are not in the name table, so faults for them can be planned
            // only through fail, not from the environment.
            if ((parts.size() != 3 && !counted) || !calls.contains(parts[0]) || !errors.contains(parts[2]))
                refuse("cannot read the fault \"" + fault + "\"");
            fail(calls.at(parts[0]), parts[1], errors.at(parts[2]), counted ? std::stoi(parts[3]) : 1);
        }
    }
    if (const char* letters = std::getenv("KESTRUNE_TEMPORARY_LETTERS")) script_temporary_letters(split(letters, ','));
}

}  // namespace kestrune::platform::testing
