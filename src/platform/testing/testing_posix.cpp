// SPDX-License-Identifier: MIT
// The POSIX half of the test seams: planned failures and steps wrap the table of system calls,
// and scripted letters stand in for random ones in temporary names.
#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string>

#include "platform/file_names.hpp"
#include "platform/posix/posix_lock_file.hpp"
#include "platform/posix/system_calls.hpp"
#include "platform/posix/system_extras.hpp"
#include "platform/testing/testing_plan.hpp"

namespace kestrune::platform::testing {

namespace {

using platform::detail::system_calls;

// The path each open descriptor was opened by, and the system's calls, kept while the wrappers
// stand in. Made on first use, as the plans are (testing_plan.cpp).
struct Seams {
    std::map<int, std::string> open_paths;
    platform::detail::SystemCalls real{};
    bool wrapped = false;
};

Seams& seams() {
    static Seams held;
    return held;
}

// Runs the steps planned before this call, then tells whether a planned failure takes it: true,
// with errno set.
bool fails(Call call, const std::string& path) {
    const std::optional<int> error = detail::planned_error(call, path);
    if (error) errno = *error;
    return error.has_value();
}

std::string path_of(int fd) {
    if (fd == 0) return "<stdin>";
    if (fd == 1) return "<stdout>";
    const auto found = seams().open_paths.find(fd);
    return found == seams().open_paths.end() ? std::string() : found->second;
}

int open_call(int folder, const char* name, int flags, mode_t mode) {
    if (fails(Call::open, name)) return -1;
    const int fd = seams().real.open(folder, name, flags, mode);
    if (fd >= 0) seams().open_paths[fd] = name;
    return fd;
}
// A planned error of 0 is a call that moves no bytes.
ssize_t read_call(int fd, void* buffer, std::size_t size) {
    if (fails(Call::read, path_of(fd))) return errno == 0 ? 0 : -1;
    return seams().real.read(fd, buffer, size);
}
ssize_t write_call(int fd, const void* buffer, std::size_t size) {
    if (fails(Call::write, path_of(fd))) return errno == 0 ? 0 : -1;
    if (const std::optional<std::size_t> most = detail::planned_size(Call::write, path_of(fd)))
        size = std::min(size, *most);
    return seams().real.write(fd, buffer, size);
}
int fsync_call(int fd) { return fails(Call::fsync, path_of(fd)) ? -1 : seams().real.fsync(fd); }
// A close that fails still closes, as on Linux: the descriptor is gone either way.
int close_call(int fd) {
    const bool failing = fails(Call::close, path_of(fd));
    const int error = errno;
    seams().open_paths.erase(fd);
    const int result = seams().real.close(fd);
    if (!failing) return result;
    errno = error;
    return -1;
}
int fchown_call(int fd, uid_t owner, gid_t group) {
    return fails(Call::fchown, path_of(fd)) ? -1 : seams().real.fchown(fd, owner, group);
}
// A failure planned for `rename` takes a rename of any kind: plain, exclusive, or a swap.
int rename_call(int from_folder, const char* from, int to_folder, const char* to) {
    return fails(Call::rename, from) ? -1 : seams().real.rename(from_folder, from, to_folder, to);
}
int rename_exclusive_call(int from_folder, const char* from, int to_folder, const char* to) {
    if (fails(Call::rename_exclusive, from) || fails(Call::rename, from)) return -1;
    return seams().real.rename_exclusive(from_folder, from, to_folder, to);
}
int exchange_call(int from_folder, const char* from, int to_folder, const char* to) {
    if (fails(Call::exchange, from) || fails(Call::rename, from)) return -1;
    return seams().real.exchange(from_folder, from, to_folder, to);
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
    return fails(Call::bind, "<socket>") ? -1 : seams().real.bind_abstract(fd, name);
}
ssize_t get_attribute_call(int fd, const char* name, void* value, std::size_t size) {
    return fails(Call::get_attribute, path_of(fd)) ? -1 : seams().real.get_attribute(fd, name, value, size);
}
int set_attribute_call(int fd, const char* name, const void* value, std::size_t size) {
    return fails(Call::set_attribute, path_of(fd)) ? -1 : seams().real.set_attribute(fd, name, value, size);
}
int copy_access_control_call(int from, int to) {
    return fails(Call::set_attribute, path_of(to)) ? -1 : seams().real.copy_access_control(from, to);
}

}  // namespace

bool linux_extras() { return platform::detail::extras::linux_extras; }

std::string folder_lock_file() { return linux_extras() ? std::string() : platform::detail::lock_file_name; }

// Puts the wrappers in the table, once; with nothing planned they call the real system.
void detail::wrap() {
    Seams& held = seams();
    if (held.wrapped) return;
    held.wrapped = true;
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
                    set_attribute_call,
                    copy_access_control_call};
    platform::detail::temporary_letters = detail::scripted_or_random;
}

const std::map<std::string, Call>& detail::call_names() {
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
                                                      {"get_attribute", Call::get_attribute},
                                                      {"set_attribute", Call::set_attribute}};
    return calls;
}

const std::map<std::string, int>& detail::error_names() {
    static const std::map<std::string, int> errors = {
        {"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EPERM", EPERM},     {"EACCES", EACCES},
        {"EEXIST", EEXIST}, {"ENOLCK", ENOLCK}, {"EMFILE", EMFILE},   {"EFBIG", EFBIG},
        {"EROFS", EROFS},   {"EXDEV", EXDEV},   {"ENOENT", ENOENT},   {"EINTR", EINTR},
        {"EAGAIN", EAGAIN}, {"EINVAL", EINVAL}, {"ENOTSUP", ENOTSUP}, {"ENAMETOOLONG", ENAMETOOLONG}};
    return errors;
}

// Nothing else: the POSIX seams take only the plans that every system shares.
void detail::plan_system_from_environment() {}

}  // namespace kestrune::platform::testing
