// SPDX-License-Identifier: MIT
// Access control lists through the calls of the POSIX.1e draft, which macOS, the BSDs and Linux's
// libacl share: the list is copied whole, whatever kind of entries the system gives it.
#include <sys/acl.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/posix/system_extras.hpp"

namespace kestrune::platform::detail::extras {

namespace {

// The errors that say there is no list to copy: none on this file (macOS) or none on this file
// system, where a file cannot have one either. ENOTSUP and EOPNOTSUPP are one error on Linux.
bool no_list(int error) {
    constexpr std::array<int, 4> none = {ENOENT, ENOTSUP, EOPNOTSUPP, ENOSYS};
    return std::find(none.begin(), none.end(), error) != none.end();
}

}  // namespace

int copy_access_control(int from, int to) {
    acl_t list = acl_get_fd(from);
    if (list == nullptr) {
        if (no_list(errno)) errno = ENOTSUP;
        return -1;
    }
    const int result = acl_set_fd(to, list);
    const int error = errno;
    acl_free(list);
    if (result != 0 && no_list(error)) {
        errno = ENOTSUP;
        return -1;
    }
    errno = error;
    return result;
}

}  // namespace kestrune::platform::detail::extras
